// Drawing in screen space for full-screen overlays (ads stand-ins and the
// like): logical pixels of the 720 x 1280 picture, origin bottom-left.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"
#include "platform/presentation/TextAnchor.h"

class Sprite;
class Font;

class ScreenPainter {
public:
    virtual ~ScreenPainter() = default;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    virtual void outlineRect(const Rect& rect, Color color, float thickness) = 0;
    virtual void drawSprite(const Sprite& sprite, const Rect& rect, Color tint) = 0;
    virtual void drawText(const std::string& text, const Rect& rect, int fontSize, Color color, TextAnchor alignment,
                          const Font* font = nullptr) = 0;
};

// Something drawn over everything else at the end of the frame (world, then
// widgets, then overlays in the order they were added). Register it with
// PresentationModule::addOverlay; unregister before it goes away.
//
// Overlays are asked for presses before any canvas, the last added first:
// one that takes a press keeps it from the widgets and the world below and
// gets its release.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual void drawOverlay(ScreenPainter& painter) = 0;
    virtual bool takesPress(Vector2 /*point*/) const { return false; }
    // `cancelled`: the press ended without the user letting go (no tap).
    virtual void pointerReleased(Vector2 /*point*/, bool /*cancelled*/) {}
};
