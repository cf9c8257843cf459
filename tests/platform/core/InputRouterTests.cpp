// The input router: which presses the world sees, which a target keeps,
// and the touch a mouse or a script shows as the first finger.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestContext.h"
#include "platform/core/Input.h"

namespace {

// Takes presses inside its box and writes down what it gets.
struct BoxTarget : PointerTarget {
    float left, bottom, right, top;
    std::vector<std::string> got;
    BoxTarget(float l, float b, float r, float t) : left(l), bottom(b), right(r), top(t) {}
    // All four edges count as inside.
    bool inside(Vector2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    // A declined press leaves no entry, so an empty list alone does not prove the target was never
    // asked; the point must also lie inside its box.
    bool takePress(Vector2 p) override {
        if (!inside(p)) return false;
        got.push_back("press");
        return true;
    }
    void pointerMoved(Vector2) override { got.push_back("move"); }
    void pointerReleased(Vector2, bool cancelled) override { got.push_back(cancelled ? "cancel" : "release"); }
};

// One frame of device input, then what the world saw.
struct Frame {
    // May be empty, for a frame in which the device reports nothing new.
    std::function<void(PointerState&)> input;
    bool down, held, up;
    // Phases of the touches the world sees, in index order; a touch held by a target must be
    // absent.
    std::vector<TouchPhase> touches;
};

// Pointer state carries over from frame to frame and from one call to the next on the same
// context. A sequence should therefore end with the pointer up, unless the next one means to go on
// from there.
void play(TestContext& context, const std::vector<Frame>& frames, const char* what) {
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(std::string(what) + ", frame " + std::to_string(i));
        context.pointerStep([&](PointerState& pointer) {
            // Calling an empty std::function would throw, so frames without input are skipped
            // here.
            if (frames[i].input) frames[i].input(pointer);
        });
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].down);
        EXPECT_EQ(Input::GetMouseButton(0), frames[i].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[i].up);
        std::vector<TouchPhase> phases;
        for (int t = 0; t < Input::touchCount(); ++t) phases.push_back(Input::GetTouch(t).phase);
        EXPECT_EQ(phases, frames[i].touches);
    }
}

// The position is captured by value, since the returned function runs long after this call has
// ended.
auto press(Vector2 at) {
    return [at](PointerState& p) { p.press(at); };
}
auto move(Vector2 at) {
    return [at](PointerState& p) { p.move(at); };
}
auto release(Vector2 at) {
    return [at](PointerState& p) { p.release(at); };
}
using P = TouchPhase;

}  // namespace

TEST(InputRouter, AMouseOrScriptPressIsAlsoTheFirstFingerWithItsPhases) {
    TestContext context;
    const Vector2 a{100, 100}, b{140, 100};
    play(context,
         {{press(a), true, true, false, {P::Began}},
          {nullptr, false, true, false, {P::Stationary}},
          {move(b), false, true, false, {P::Moved}},
          {release(b), false, false, true, {P::Ended}},
          {nullptr, false, false, false, {}}},
         "press, hold, move, release");
    // A touch has one phase per frame. The mouse can report down and up together, but the touch
    // shows Began first and keeps Ended for the next frame.
    play(context,
         {{[a](PointerState& p) { p.press(a), p.release(a); }, true, false, true, {P::Began}},
          {nullptr, false, false, false, {P::Ended}},
          {nullptr, false, false, false, {}}},
         "a tap inside one frame ends its touch the frame after");
    // Losing the press still counts as the button going up, and the touch shows Canceled in that
    // same frame.
    play(context,
         {{press(a), true, true, false, {P::Began}},
          {[a](PointerState& p) { p.cancel(a); }, false, false, true, {P::Canceled}}},
         "a press lost with the focus");
}

TEST(InputRouter, APressATargetTakesNeverReachesTheWorldAndItsReleaseGoesBack) {
    TestContext context;
    BoxTarget near(0, 0, 200, 200), far(0, 0, 720, 1280);
    // The far target joins first and its box covers the near one's, so the near one can win only
    // by its depth, not by join order or position.
    context.engine->input().join(far, InputDepth::canvases);
    context.engine->input().join(near, InputDepth::overlays);
    const Vector2 inside{100, 100}, outside{500, 500};
    // The move and the release happen outside the near box but inside the far one. They still go
    // to the near target, because it took the press.
    play(context,
         {{press(inside), false, false, false, {}},
          {move(outside), false, false, false, {}},
          {release(outside), false, false, false, {}}},
         "taken by the nearer target");
    EXPECT_EQ(near.got, (std::vector<std::string>{"press", "move", "release"}));
    EXPECT_TRUE(far.got.empty()) << "asked only when the nearer one declines";

    far.got.clear();
    play(context,
         {{press(outside), false, false, false, {}}, {[](PointerState& p) { p.cancel({}); }, false, false, false, {}}},
         "taken by the farther target, then cancelled");
    EXPECT_EQ(far.got, (std::vector<std::string>{"press", "cancel"}));

    // Once far has left, a press at (500, 500) finds only near, whose box ends at 200, so it
    // reaches the world.
    context.engine->input().leave(far);
    play(context, {{press(outside), true, true, false, {P::Began}}, {release(outside), false, false, true, {P::Ended}}},
         "nobody takes it: the world's");
    // Both targets are destroyed before the context, which was declared first, so they leave the
    // router while they still exist.
    context.engine->input().leave(near);
}

TEST(InputRouter, TheFingerATargetHoldsIsHiddenFromTheWorldButOtherFingersAreNot) {
    TestContext context;
    BoxTarget panel(0, 0, 200, 200);
    context.engine->input().join(panel, InputDepth::canvases);
    // Replaces the whole touch list for the frame, so a finger missing from it has lifted. With
    // primaryDown the first touch also presses the pointer, which needs a list that is not empty.
    auto fingers = [](const std::vector<Touch>& touches, bool primaryDown) {
        return [touches, primaryDown](PointerState& p) {
            p.touches = touches;
            p.primaryFinger = 0;
            if (primaryDown) p.press(touches.front().position);
        };
    };
    // The mouse stays up throughout: it follows the primary finger, which the panel holds, and the
    // second finger does not take its place. The world's only touch is finger 1.
    play(context,
         {{fingers({{0, {100, 100}, P::Began}}, true), false, false, false, {}},
          {fingers({{0, {100, 100}, P::Stationary}, {1, {600, 600}, P::Began}}, false),
           false,
           false,
           false,
           {P::Began}}},
         "first finger on the panel, second in the world");
    // The panel goes while the first finger is still down: it stays nobody's.
    context.engine->input().leave(panel);
    // In the first frame finger 0 is still down and stays hidden though its panel has gone. In the
    // second it is missing from the list, which ends the hold. In the third, id 0 begins again at
    // (300, 300) and the world sees it beside finger 1. No frame here presses the pointer, so the
    // mouse stays up.
    play(context,
         {{fingers({{0, {100, 100}, P::Moved}, {1, {600, 600}, P::Stationary}}, false),
           false,
           false,
           false,
           {P::Stationary}},
          {fingers({{1, {600, 600}, P::Stationary}}, false), false, false, false, {P::Stationary}},
          {fingers({{0, {300, 300}, P::Began}, {1, {600, 600}, P::Stationary}}, false),
           false,
           false,
           false,
           {P::Began, P::Stationary}}},
         "the held finger lifts, and a new finger takes its id");
}
