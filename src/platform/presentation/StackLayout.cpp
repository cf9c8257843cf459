/*
 * Walks the object's children in order with a running offset along the stacking axis and pins each
 * child that has a RectTransform there. The total can then become the object's own length.
 */
#include "platform/presentation/StackLayout.h"

#include "platform/core/GameObject.h"
#include "platform/presentation/RectTransform.h"

void StackLayout::Rebuild() {
    float along = padding;
    int placed = 0;
    for (const auto& child : gameObject().children()) {
        // Entries cleared this frame go at its end; they no longer take room.
        if (!child->activeSelf() || child->isMarkedForDestruction()) continue;
        auto* layout = child->GetComponent<RectTransform>();
        if (!layout) continue;
        // Spacing falls only between placed children: padding 10, spacing 5 and heights 20 and 30
        // give offsets 10 and 35 and a total of 75.
        if (placed > 0) along += spacing;
        if (vertical) {
            layout->anchorMin = layout->anchorMax = {0.5f, 1.0f};
            layout->pivot = {0.5f, 1.0f};
            layout->anchoredPosition = {0.0f, -along};
            along += layout->sizeDelta.y;
        } else {
            layout->anchorMin = layout->anchorMax = {0.0f, 0.5f};
            layout->pivot = {0.0f, 0.5f};
            layout->anchoredPosition = {along, 0.0f};
            along += layout->sizeDelta.x;
        }
        ++placed;
    }
    along += padding;
    if (!fitContent) return;
    if (auto* own = GetComponent<RectTransform>()) own->SetSizeWithCurrentAnchors(!vertical, along);
}
