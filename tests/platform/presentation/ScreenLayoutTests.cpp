#include <gtest/gtest.h>

#include "platform/presentation/ScreenLayout.h"

namespace {
bool inside(const Rect& inner, const Rect& outer) {
    const float slack = 1e-3f;
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}
}  // namespace

// Every screen the game supports shows the whole design, never bigger than
// designed, between the banner strip and the button strip, with the screen
// filled to its edges.
TEST(ScreenLayout, EverySupportedScreenShowsTheWholeDesignBetweenTheStrips) {
    struct Case {
        const char* what;
        int width, height;
        Vector2 logical;
        Rect play;
        bool uprightHint;
    };
    const Case cases[] = {
        {"16:9 phone", 720, 1280, {720, 1280}, {65.25f, 100, 589.5f, 1048}, false},
        {"19.5:9 phone", 1080, 2340, {720, 1560}, {0, 100, 720, 1280}, false},
        {"20:9 phone", 1080, 2400, {720, 1600}, {0, 100, 720, 1280}, false},
        {"browser phone 360 x 800", 360, 800, {720, 1600}, {0, 100, 720, 1280}, false},
        {"browser phone 412 x 915", 412, 915, {720, 1599.03f}, {0, 100, 720, 1280}, false},
        {"3:4 tablet", 1536, 2048, {960, 1280}, {185.25f, 100, 589.5f, 1048}, false},
        {"phone held sideways", 2400, 1080, {2844.44f, 1280}, {1127.47f, 100, 589.5f, 1048}, true},
        {"desktop window, 16:9", 1920, 1080, {2275.56f, 1280}, {843.03f, 100, 589.5f, 1048}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenLayout layout(c.width, c.height, 100, 132);
        EXPECT_NEAR(layout.width(), c.logical.x, 0.01f);
        EXPECT_NEAR(layout.height(), c.logical.y, 0.01f);
        const Rect play = layout.playArea();
        EXPECT_NEAR(play.x, c.play.x, 0.01f);
        EXPECT_NEAR(play.y, c.play.y, 0.01f);
        EXPECT_NEAR(play.width, c.play.width, 0.01f);
        EXPECT_NEAR(play.height, c.play.height, 0.01f);
        EXPECT_NEAR(play.width / play.height, 720.0f / 1280.0f, 1e-4f);
        EXPECT_TRUE(inside(play, layout.safeArea()));
        EXPECT_LE(layout.bannerArea().yMax(), play.yMin() + 1e-3f);
        EXPECT_NEAR(layout.buttonArea().height, 132, 1e-3f);
        EXPECT_GE(layout.buttonArea().yMin(), play.yMax() - 1e-3f);
        EXPECT_EQ(layout.wantsUprightHint(), c.uprightHint);
    }
}

// A notch and a gesture bar push the widgets, the banner and the play in;
// the screen itself (what the world camera fills) stays whole.
TEST(ScreenLayout, SafeInsetsKeepEverythingClearOfTheNotch) {
    ScreenLayout layout(1080, 2400, 100);
    layout.setSafeInsets({0, 0, 120, 60});  // device pixels: 80 and 40 logical
    EXPECT_EQ(layout.screen(), Rect(0, 0, 720, 1600));
    EXPECT_EQ(layout.safeArea(), Rect(0, 40, 720, 1480));
    EXPECT_EQ(layout.bannerArea(), Rect(0, 40, 720, 100));
    EXPECT_EQ(layout.playArea(), Rect(0, 140, 720, 1280));
    // Too little room left: the design shrinks rather than reach the notch.
    layout.setSafeInsets({0, 0, 300, 150});
    EXPECT_NEAR(layout.playArea().yMax(), 1600 - 200, 1e-3f);
    EXPECT_NEAR(layout.playArea().yMin(), 100 + 100, 1e-3f);
}

TEST(ScreenLayout, DevicePointsBecomeLogicalPointsFromTheBottomLeft) {
    ScreenLayout layout(1080, 2340, 100);
    EXPECT_EQ(layout.fromDevice({0, 0}), Vector2(0, 1560));
    EXPECT_EQ(layout.fromDevice({1080, 2340}), Vector2(720, 0));
    EXPECT_EQ(layout.fromDevice({540, 1170}), Vector2(360, 780));
}
