/*
 * Drives a PointerTracker with finger and mouse events, one frame at a time, and checks what it
 * leaves in the PointerState it was built on. State and tracker live together in one struct, so
 * presses, touches and finger ids carry over from frame to frame. Within a frame both are begun
 * first, then the events arrive, then the tracker closes them, and expectations read the state
 * only after that.
 */
#include <gtest/gtest.h>

#include "platform/presentation/PointerTracker.h"

namespace {
// One frame of window events, read as the presentation module reads them.
struct Frames {
    // Declared before the tracker because members are constructed in this order and the tracker is
    // built from it.
    PointerState pointer;
    PointerTracker tracker{pointer};
    template <class Events>
    void frame(Events events) {
        pointer.beginFrame();
        tracker.beginFrame();
        events();
        tracker.endEvents();
    }
    TouchPhase phaseOf(int fingerId) const {
        for (const Touch& t : pointer.touches) {
            if (t.fingerId == fingerId) return t.phase;
        }
        // Fails the test without stopping it; the phase returned below only completes the
        // function, so even a test expecting Canceled still fails.
        ADD_FAILURE() << "no touch " << fingerId;
        return TouchPhase::Canceled;
    }
};
}  // namespace

// Read as a timeline: two fingers, the first one drives the pointer.
TEST(PointerTracker, TheFirstFingerIsThePrimaryPointerAndTouchesGoThroughTheirPhases) {
    Frames f;
    // 501 is the id the event carries; the touch itself is numbered from 0, so 501 becomes finger
    // 0 and 777 below becomes finger 1.
    f.frame([&] { f.tracker.fingerDown(501, {100, 200}); });
    EXPECT_TRUE(f.pointer.wentDown);
    EXPECT_EQ(f.pointer.position, Vector2(100, 200));
    ASSERT_EQ(f.pointer.touches.size(), 1u);
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Began);

    f.frame([&] { f.tracker.fingerDown(777, {400, 400}); });
    EXPECT_FALSE(f.pointer.wentDown) << "a second finger is not a new press";
    EXPECT_EQ(f.pointer.position, Vector2(100, 200));
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Stationary);
    EXPECT_EQ(f.phaseOf(1), TouchPhase::Began);

    // The second finger moves first and the primary last, yet both touches turn Moved while the
    // position comes from 501 alone.
    f.frame([&] {
        f.tracker.fingerMove(777, {410, 420});
        f.tracker.fingerMove(501, {120, 210});
    });
    EXPECT_EQ(f.pointer.position, Vector2(120, 210));
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Moved);
    EXPECT_EQ(f.phaseOf(1), TouchPhase::Moved);

    f.frame([&] { f.tracker.fingerUp(501, {130, 215}); });
    EXPECT_TRUE(f.pointer.wentUp);
    EXPECT_FALSE(f.pointer.held);
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(f.phaseOf(1), TouchPhase::Stationary);

    f.frame([&] { f.tracker.fingerMove(777, {500, 500}); });
    EXPECT_EQ(f.pointer.touches.size(), 1u) << "the ended touch is gone a frame later";
    EXPECT_FALSE(f.pointer.held) << "the remaining finger does not take over the pointer";
    EXPECT_EQ(f.pointer.position, Vector2(130, 215));

    // 777 still holds id 1, and 501 gave up id 0 when it ended, so 900 gets 0.
    f.frame([&] { f.tracker.fingerDown(900, {50, 60}); });
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Began) << "the lowest free finger id is reused";
    EXPECT_TRUE(f.pointer.wentDown) << "with no primary finger the next one becomes it";
}

TEST(PointerTracker, ATapWithinOneFrameGoesDownAndUpAndStillShowsItsTouch) {
    Frames f;
    // Both edges fall between one begin and end, so Began is never seen: the touch is listed once,
    // already Ended.
    f.frame([&] {
        f.tracker.fingerDown(1, {10, 10});
        f.tracker.fingerUp(1, {12, 10});
    });
    EXPECT_TRUE(f.pointer.wentDown);
    EXPECT_TRUE(f.pointer.wentUp);
    ASSERT_EQ(f.pointer.touches.size(), 1u);
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Ended);
    f.frame([] {});
    EXPECT_TRUE(f.pointer.touches.empty());
}

TEST(PointerTracker, LosingFocusCancelsEveryTouchAndReleasesThePointer) {
    Frames f;
    f.frame([&] {
        f.tracker.fingerDown(1, {10, 10});
        f.tracker.fingerDown(2, {20, 20});
    });
    EXPECT_EQ(f.pointer.primaryFinger, 0) << "the router hides this finger when a widget holds the press";
    f.frame([&] { f.tracker.cancelAll(); });
    EXPECT_TRUE(f.pointer.wentUp);
    EXPECT_TRUE(f.pointer.cancelled) << "no tap for whoever holds the press";
    EXPECT_EQ(f.phaseOf(0), TouchPhase::Canceled);
    EXPECT_EQ(f.phaseOf(1), TouchPhase::Canceled);
    f.frame([&] { f.tracker.fingerMove(1, {30, 30}); });
    EXPECT_TRUE(f.pointer.touches.empty()) << "moves of a cancelled finger are ignored";
}

TEST(PointerTracker, LosingFocusCancelsAMousePressToo) {
    Frames f;
    // The press is carried into the next frame and ends there without any mouse-up event.
    f.frame([&] { f.tracker.mouseDown({10, 10}); });
    f.frame([&] { f.tracker.cancelAll(); });
    EXPECT_TRUE(f.pointer.wentUp);
    EXPECT_TRUE(f.pointer.cancelled);
    EXPECT_FALSE(f.pointer.held);
}
