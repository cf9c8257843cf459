// Layout of a widget inside its parent's rectangle (the nearest ancestor
// with a RectTransform, or the canvas), so a widget keeps its place at its
// anchors whatever the size of its parent:
//   anchors  = parent rect at anchorMin .. anchorMax
//   size     = anchors' size + sizeDelta
//   pivot at = anchors' point at `pivot` + anchoredPosition
// Units are canvas units with y up. The object's Transform still applies on
// top: its local position adds to the pivot's place and its local scale
// scales the rectangle about the pivot, so animation clips that move or
// scale an object move and scale its widget too.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle relative to the pivot, in canvas units (the pivot at 0, 0).
    Rect rect() const;
    // The rectangle in the canvas, canvas units from its lower-left corner.
    Rect canvasRect() const;
    // The rectangle on the screen, logical pixels, origin bottom-left.
    Rect screenRect() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }
    // The canvas this widget belongs to, or null outside any canvas.
    Canvas* canvas() const;

    void SetSizeWithCurrentAnchors(bool horizontal, float size);
};
