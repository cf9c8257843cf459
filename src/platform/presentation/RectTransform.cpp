/*
 * Turns anchors, pivot, size and transform into rectangles by walking up the parents anew on each
 * call; nothing is cached, so a changed field shows at the next read. The walk yields a rectangle
 * around the pivot and a frame that maps it to the canvas. The canvas rectangle comes from that
 * pair, and the screen rectangle from the canvas rectangle and the canvas's own scale and
 * position. Setting a size runs the same size rule backwards.
 */
#include "platform/presentation/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/presentation/Canvas.h"

namespace {
// Canvas point = offset + scale * local point (no rotation for widgets).
struct Frame {
    Vector2 offset;
    Vector2 scale{1, 1};
    Vector2 apply(Vector2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

struct Placement {
    Rect local;   // around the pivot
    Frame frame;  // local -> canvas
};

Placement place(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        // A canvas fills the safe area; its own transform is ignored.
        Vector2 size = canvas->size();
        return {{0, 0, size.x, size.y}, {}};
    }
    Placement parent{{0, 0, Canvas::referenceResolution.x, Canvas::referenceResolution.y}, {}};
    GameObject* up = object.parent();
    // Only the direct parent counts: if it has neither component, the walk stops and the reference
    // resolution serves as the parent's rectangle.
    if (up && (up->GetComponent<RectTransform>() || up->GetComponent<Canvas>())) parent = place(*up);

    const RectTransform* own = object.GetComponent<RectTransform>();
    // An object without a RectTransform passes on its parent's placement unchanged.
    if (!own) return parent;
    Vector2 anchorLow{parent.local.x + parent.local.width * own->anchorMin.x,
                      parent.local.y + parent.local.height * own->anchorMin.y};
    Vector2 anchorHigh{parent.local.x + parent.local.width * own->anchorMax.x,
                       parent.local.y + parent.local.height * own->anchorMax.y};
    // For a 720 wide parent, anchors 0 to 1 and a sizeDelta of -40 give 680; with both anchors
    // equal, sizeDelta is the size itself.
    Vector2 size = anchorHigh - anchorLow + own->sizeDelta;
    Vector3 extra = object.transform().localPosition();
    Vector2 pivotAt{anchorLow.x + (anchorHigh.x - anchorLow.x) * own->pivot.x + own->anchoredPosition.x + extra.x,
                    anchorLow.y + (anchorHigh.y - anchorLow.y) * own->pivot.y + own->anchoredPosition.y + extra.y};
    Vector3 scale = object.transform().localScale();
    Placement result;
    result.local = {-own->pivot.x * size.x, -own->pivot.y * size.y, size.x, size.y};
    // The pivot's place is in the parent's local units, so the parent's frame maps it; this
    // object's own scale affects only what lies inside it.
    result.frame.offset = parent.frame.apply(pivotAt);
    result.frame.scale = {parent.frame.scale.x * scale.x, parent.frame.scale.y * scale.y};
    return result;
}
}  // namespace

Rect RectTransform::rect() const { return place(gameObject()).local; }

Rect RectTransform::canvasRect() const {
    Placement p = place(gameObject());
    // A negative scale swaps the corners, hence the min and max below.
    Vector2 a = p.frame.apply(p.local.min()), b = p.frame.apply(p.local.max());
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

Rect RectTransform::screenRect() const {
    Rect inCanvas = canvasRect();
    Canvas* owner = canvas();
    if (!owner) return inCanvas;
    float scale = owner->scaleFactor();
    Rect picture = owner->pixelRect();
    return {picture.x + inCanvas.x * scale, picture.y + inCanvas.y * scale, inCanvas.width * scale,
            inCanvas.height * scale};
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    GameObject* up = gameObject().parent();
    float parentSize = horizontal ? Canvas::referenceResolution.x : Canvas::referenceResolution.y;
    if (up && (up->GetComponent<RectTransform>() || up->GetComponent<Canvas>())) {
        Rect parentRect = place(*up).local;
        parentSize = horizontal ? parentRect.width : parentRect.height;
    }
    // Solves the size rule for sizeDelta: a size of 680 in a 720 wide parent with anchors 0 to 1
    // stores -40. The object's own scale is not counted.
    if (horizontal) sizeDelta.x = size - parentSize * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parentSize * (anchorMax.y - anchorMin.y);
}
