/*
 * Runs the splash scene headless and checks when it gives way to the main menu. The splash counts
 * time only while its coolingDown flag is set, fills an image as it does so, and loads the menu
 * after three seconds whatever waitTime says. Each test opens the scene first, then changes fields
 * on the live component before any frame runs.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/SplashScreen.h"
#include "platform/presentation/Image.h"

using namespace GameTest;

namespace {
SplashScreen& openSplash(TestContext& context) {
    useFlowScenes(context);
    context.engine->scenes().loadFileNow(TestContext::fixture("game/splash_screen.json"), 0);
    SplashScreen* splash = FindObjectOfType<SplashScreen>();
    EXPECT_NE(splash, nullptr);
    return *splash;
}

bool onMenu(TestContext& context) { return context.engine->scenes().activeScene()->name() == "Main Menu"; }
}  // namespace

TEST(SplashScreen, TheMenuComesThreeSecondsAfterTheCooldownWithTheImageFilledByWaitTime) {
    struct Case {
        float waitTime;
        float fillAtMenu;
    };
    // The menu comes after 3 s, so the fill reached by then is 3 / waitTime, held at 1. A waitTime
    // of 30 gives 0.1, while 1 fills the image after one second and leaves it full.
    const Case cases[] = {{3, 1.0f}, {30, 0.1f}, {1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitTime);
        TestContext context;
        SplashScreen& splash = openSplash(context);
        splash.waitTime = c.waitTime;
        Ref<Image> bar = splash.cooldown;
        float lastFill = 0;
        int frames = 0;
        while (!onMenu(context) && frames < 400) {
            // Read before the frame runs, because that frame may replace the splash scene and the
            // image with it.
            lastFill = bar->fillAmount();
            context.run(1);
            ++frames;
        }
        ASSERT_TRUE(onMenu(context));
        // 3 s at 60 frames a second, give or take the frame the wait ends on.
        EXPECT_NEAR(frames, 180, 2);
        EXPECT_NEAR(lastFill, c.fillAtMenu, 0.01f);
        EXPECT_LE(lastFill, 1.0f);
        EXPECT_EQ(activations(context, 1), 1u) << "one load of the menu";
    }
}

TEST(SplashScreen, WithoutCoolingDownTheSplashStays) {
    TestContext context;
    SplashScreen& splash = openSplash(context);
    splash.coolingDown = false;
    Ref<Image> bar = splash.cooldown;
    context.runSeconds(6);
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Splash");
    EXPECT_EQ(bar->fillAmount(), 0.0f);

    // The cooldown may start late; the wait counts from then.
    splash.coolingDown = true;
    // 2.9 s and then 0.2 s more fall on either side of the three-second mark, counted from the
    // flag being set and not from the scene's opening.
    context.runSeconds(2.9f);
    EXPECT_FALSE(onMenu(context));
    context.runSeconds(0.2f);
    EXPECT_TRUE(onMenu(context));
}

TEST(SplashScreen, AnEmptyCooldownNeverLoadsTheMenuAndSaysWhy) {
    TestContext context;
    SplashScreen& splash = openSplash(context);
    splash.cooldown = nullptr;
    context.runSeconds(5);
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Splash");
    EXPECT_TRUE(context.engine->log().contains("SplashScreen.Update on 'Splash'"));
    EXPECT_TRUE(context.engine->log().contains("(empty fields: cooldown)"));
}
