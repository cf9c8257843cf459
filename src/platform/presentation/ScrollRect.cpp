/*
 * Turns pointer movement into movement of the content's anchoredPosition. Update first follows a
 * press, then, once no drag is running, lets the content glide and pulls it back inside the frame.
 * Both stages measure with outOfBounds, which compares the two canvas rectangles axis by axis.
 * Pointer distances are in screen pixels and are divided by the canvas scale before they move
 * anything.
 */
#include "platform/presentation/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/RectTransform.h"

namespace {
// Returns the signed shift that brings the content back on one axis. For a frame of 0..100,
// content at 20..220 gives -20, content at -150..50 gives 50, and 0 means no gap at either end.
float correctionOnAxis(float frameLow, float frameHigh, float contentLow, float contentHigh, bool lowIsStart) {
    float frameSize = frameHigh - frameLow, contentSize = contentHigh - contentLow;
    // Short content rests at the start of the frame (its top, or its left).
    if (contentSize <= frameSize) return lowIsStart ? frameLow - contentLow : frameHigh - contentHigh;
    if (contentLow > frameLow) return frameLow - contentLow;
    if (contentHigh < frameHigh) return frameHigh - contentHigh;
    return 0;
}
}  // namespace

float ScrollRect::canvasScale() const {
    auto* layout = GetComponent<RectTransform>();
    Canvas* canvas = layout ? layout->canvas() : nullptr;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Guards the division in Update against a scale of zero.
    return scale > 0 ? scale : 1.0f;
}

Vector2 ScrollRect::outOfBounds() const {
    auto* frameLayout = GetComponent<RectTransform>();
    if (!frameLayout || !content) return {};
    Rect frame = frameLayout->canvasRect();
    Rect inner = content->canvasRect();
    Vector2 correction;
    if (horizontal) correction.x = correctionOnAxis(frame.xMin(), frame.xMax(), inner.xMin(), inner.xMax(), true);
    if (vertical) correction.y = correctionOnAxis(frame.yMin(), frame.yMax(), inner.yMin(), inner.yMax(), false);
    return correction;
}

float ScrollRect::normalizedPosition() const {
    auto* frameLayout = GetComponent<RectTransform>();
    if (!frameLayout || !content) return 1.0f;
    Rect frame = frameLayout->canvasRect();
    Rect inner = content->canvasRect();
    if (vertical) {
        float range = inner.height - frame.height;
        // With a frame 100 high and content 300 high the range is 200: level tops give 200 / 200 =
        // 1, level bottoms give 0.
        return range <= 0 ? 1.0f : std::clamp((frame.yMax() - inner.yMax() + range) / range, 0.0f, 1.0f);
    }
    float range = inner.width - frame.width;
    return range <= 0 ? 1.0f : std::clamp((inner.xMax() - frame.xMax()) / range, 0.0f, 1.0f);
}

// Forgets the press and the glide, so enabling the view again starts at rest.
void ScrollRect::OnDisable() {
    tracking_ = dragging_ = false;
    velocity_ = {};
}

void ScrollRect::Update() {
    auto* frameLayout = GetComponent<RectTransform>();
    if (!frameLayout || !content) return;
    Engine& engine = Engine::current();
    const PointerState& pointer = engine.pointer();
    const float dt = engine.deltaTime();
    const float scale = canvasScale();

    // A new press stops a running glide at once, but counts as a drag only after passing the
    // threshold.
    if (pointer.wentDown && frameLayout->ContainsScreenPoint(pointer.position)) {
        tracking_ = true;
        dragging_ = false;
        pressedAt_ = lastPointer_ = pointer.position;
        velocity_ = {};
    }
    // The release frame is included so that the last bit of movement isn't lost.
    if (tracking_ && (pointer.held || pointer.wentUp)) {
        Vector2 moved = onAxes((pointer.position - lastPointer_) / scale);
        lastPointer_ = pointer.position;
        if (!dragging_ && onAxes(pointer.position - pressedAt_).magnitude() > dragThreshold) {
            dragging_ = true;
            // From here on the press scrolls; the button under it won't click.
            PresentationModule::of(engine).cancelWidgetPress();
        }
        if (dragging_) {
            Vector2 before = outOfBounds();
            Vector2 step = moved;
            // Past an end, the content follows the finger at half speed.
            if (before.x * moved.x < 0) step.x *= 0.5f;
            // Opposite signs mean the finger pulls away from where the correction points.
            if (before.y * moved.y < 0) step.y *= 0.5f;
            content->anchoredPosition = content->anchoredPosition + step;
            // Smooths the release speed: from rest, 10 units in 0.02 seconds is 500 a second, of
            // which 300 is taken over.
            if (dt > 0) velocity_ = Vector2::Lerp(velocity_, moved / dt, 0.6f);
        }
    }
    // Cleared before the check below, so the glide starts in the same frame as the release.
    if (tracking_ && !pointer.held) tracking_ = dragging_ = false;
    if (dragging_) return;

    Vector2 correction = outOfBounds();
    Vector2 position = content->anchoredPosition;
    if (inertia && velocity_.magnitude() > 1.0f) {
        position = position + velocity_ * dt;
        // The power of dt makes the slowing independent of the frame rate: at 0.135, a speed of
        // 500 falls to 67.5 after one second.
        velocity_ = velocity_ * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    } else {
        velocity_ = {};
    }
    content->anchoredPosition = position;
    // Measured after the glide step, so an overshoot is caught in the frame that made it.
    correction = outOfBounds();
    if (correction.magnitude() > 0) {
        // Gliding past an end stops there and springs back.
        if (correction.x != 0) velocity_.x = 0;
        if (correction.y != 0) velocity_.y = 0;
        // A frame of 0.02 seconds with elasticity 0.1 closes a fifth of the gap. The cap at 1
        // keeps a long frame from overshooting, and zero elasticity closes it at once.
        float blend = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
        Vector2 spring = correction * blend;
        // Closing a share of the gap each frame would never quite finish, so the last half unit is
        // taken in one step.
        if (std::abs(correction.x) < 0.5f) spring.x = correction.x;
        if (std::abs(correction.y) < 0.5f) spring.y = correction.y;
        content->anchoredPosition = content->anchoredPosition + spring;
    }
}
