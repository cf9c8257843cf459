// A screen-space canvas: the root of a widget tree, laid out in units of the
// 720 x 1280 reference picture and scaled to the screen. Canvases draw
// after the world, in ascending `sortingOrder`; inside a canvas, widgets
// draw in hierarchy order (later children on top).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ProjectConstants.h"
#include "platform/presentation/Rect.h"

class Canvas : public Behaviour {
public:
    static constexpr Vector2 referenceResolution{float(Screen::width), float(Screen::height)};

    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's own rectangle in screen pixels (the whole picture).
    Rect pixelRect() const;

protected:
    void onActivation(bool activeInHierarchy) override;

private:
    friend class PresentationModule;
    int drawSlot_ = -1;
};
