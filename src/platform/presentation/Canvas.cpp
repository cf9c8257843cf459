/*
 * Fits the reference resolution into the screen and keeps the canvas registered with the
 * presentation module while it is active.
 */
#include "platform/presentation/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/presentation/Presentation.h"

float Canvas::scaleFactor() const {
    // The smaller ratio keeps the whole reference picture visible on both axes.
    return std::min(Screen::width / referenceResolution.x, Screen::height / referenceResolution.y);
}

Rect Canvas::pixelRect() const {
    float scale = scaleFactor();
    float width = referenceResolution.x * scale, height = referenceResolution.y * scale;
    return {(Screen::width - width) * 0.5f, (Screen::height - height) * 0.5f, width, height};
}

void Canvas::onActivation(bool activeInHierarchy) {
    auto& module = PresentationModule::of(Engine::current());
    if (activeInHierarchy) module.add(*this);
    else module.remove(*this);
}
