/*
 * Opens the router scene with different stored values and checks which scene one frame later is
 * active.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "platform/services/PlayerPrefs.h"

using namespace GameTest;

TEST(Loader, LoadsTheSceneWhoseBuildIndexIsTheStoredStage) {
    struct Case {
        int stored;  // 0: nothing stored
        std::string scene;
    };
    // The value read is used as the build index itself: nothing stored reads as 1, the menu, and 3
    // opens the scene at index 3.
    const Case cases[] = {{0, "Main Menu"}, {3, "Stage A"}, {4, "Main Menu"}};  // 4 is past the 3 stages
    for (const Case& c : cases) {
        TestContext context;
        useFlowScenes(context);
        if (c.stored) PlayerPrefs::SetInt("LastLevel", c.stored);
        context.engine->scenes().loadFileNow(TestContext::fixture("game/router.json"));
        context.run(1);
        EXPECT_EQ(context.engine->scenes().activeScene()->name(), c.scene) << "stored " << c.stored;
    }
}
