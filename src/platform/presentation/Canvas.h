// A screen-space canvas: the root of a widget tree over the screen's safe
// area, in logical pixels (ScreenLayout: the 720 x 1280 reference just fits
// the screen), so widgets anchored to an edge stay at that edge on a screen
// of any shape and those anchored to the centre stay centred. Canvases draw
// after the world, in ascending `sortingOrder`; inside a canvas, widgets
// draw in hierarchy order (later children on top). A canvas inside another
// one is part of its tree unless it sets `overrideSorting`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ProjectConstants.h"
#include "platform/presentation/Rect.h"

class Canvas : public Behaviour {
public:
    static constexpr Vector2 referenceResolution{float(Screen::width), float(Screen::height)};

    int sortingOrder = 0;
    // Lays the canvas over the play area instead, in pixels of the stage's
    // 720 x 1280 design, so its widgets keep their place beside the play
    // (a stage's tip) on a screen of any shape.
    bool fitPlayArea = false;
    // Inside another canvas's tree, still drawn and pressed as a canvas of
    // its own in its `sortingOrder`: a page that opens over the widgets
    // that come after it.
    bool overrideSorting = false;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's own rectangle in screen pixels (the safe area).
    Rect pixelRect() const;
    // Its size in canvas units.
    Vector2 size() const;

protected:
    void onActivation(bool activeInHierarchy) override;

private:
    friend class PresentationModule;
    int drawSlot_ = -1;
};
