/*
 * Works out a canvas's rectangle and scale from the current screen layout, over the play area or
 * the safe area. Activation adds the canvas to the presentation module or removes it.
 */
#include "platform/presentation/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/presentation/Presentation.h"

// One canvas unit is one logical pixel: the logical screen is already
// scaled from the 720-wide reference.
namespace {
ScreenLayout screenOf() {
    auto* module = Engine::exists() ? Engine::current().findModule<PresentationModule>() : nullptr;
    return module ? module->screen() : ScreenLayout{};
}
}  // namespace

float Canvas::scaleFactor() const { return fitPlayArea ? screenOf().playScale() : 1.0f; }

Rect Canvas::pixelRect() const {
    const ScreenLayout screen = screenOf();
    return fitPlayArea ? screen.playArea() : screen.safeArea();
}

// Dividing by the scale undoes it: a play area 1080 pixels wide at scale 1.5 is 720 units.
Vector2 Canvas::size() const {
    Rect area = pixelRect();
    return {area.width / scaleFactor(), area.height / scaleFactor()};
}
void Canvas::onActivation(bool activeInHierarchy) {
    auto& module = PresentationModule::of(Engine::current());
    if (activeInHierarchy) module.add(*this);
    else module.remove(*this);
}
