// A scrolling view: its own rectangle is the frame, `content` (a child
// widget, usually with a StackLayout) moves inside it. A press in the
// frame that travels further than `dragThreshold` screen pixels drags the
// content and takes the press away from the button under it; on release
// the content glides on (`inertia`, slowing by `decelerationRate` each
// second) and springs back inside the frame (`elasticity`, seconds).
// Pair it with a RectMask on the same object to clip the content.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class RectTransform;

class ScrollRect : public Behaviour {
public:
    Ref<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float elasticity = 0.1f;
    float dragThreshold = 12.0f;

    // Canvas units per second.
    Vector2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    // 1 at the top (or left) end, 0 at the other.
    float normalizedPosition() const;

    void OnDisable() override;
    void Update() override;

private:
    // How far the content must move to sit inside the frame again.
    Vector2 outOfBounds() const;
    Vector2 onAxes(Vector2 value) const { return {horizontal ? value.x : 0.0f, vertical ? value.y : 0.0f}; }
    float canvasScale() const;

    bool tracking_ = false;
    bool dragging_ = false;
    Vector2 pressedAt_;
    Vector2 lastPointer_;
    Vector2 velocity_;
};
