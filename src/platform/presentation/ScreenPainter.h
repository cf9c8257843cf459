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
    virtual void drawText(const std::string& text, const Rect& rect, int fontSize, Color color,
                          TextAnchor alignment, const Font* font = nullptr) = 0;
};

// Something drawn over everything else at the end of the frame (world, then
// widgets, then overlays in the order they were added). Register it with
// PresentationModule::addOverlay; unregister before it goes away.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    virtual void drawOverlay(ScreenPainter& painter) = 0;
    // While true, widget buttons below do not get clicks (the pointer state
    // itself is untouched).
    virtual bool blocksWidgets() const { return false; }
};
