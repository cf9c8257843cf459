/*
 * Works on the Progress module without a GameManager. The first test sets up stored values and a
 * StageGoal, reports a win and reads back the next stage, the furthest stage and the stars. The
 * second subscribes to the module's events and checks what they report as a goal appears, collects
 * stars and leaves.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/LevelsDATA.h"
#include "game/Progress.h"
#include "game/StageGoal.h"
#include "platform/services/PlayerPrefs.h"

using Tarnel::Progress;
namespace Keys = Tarnel::ProgressKeys;

// Three stages in the build list; a win goes through the progress alone.
TEST(Progress, AWinStoresTheNextStageOpensItAndKeepsTheBetterStars) {
    struct Case {
        const char* name;
        int furthestBefore;
        int starsBefore;  // -1: none stored
        int won;
        int collected;  // -1: no stage goal on screen
        int next;
        int furthest;
        int stars;
    };
    const Case cases[] = {
        {"first stage, two stars", 1, -1, 1, 2, 2, 2, 2},
        {"a replay of an earlier stage leaves the furthest", 3, 3, 1, 1, 2, 3, 3},
        {"the last stage wraps the next to 1, the furthest stays on it", 3, -1, 3, 3, 1, 3, 3},
        {"a stage without a goal wins no stars", 1, -1, 2, -1, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        GameTest::useFlowScenes(context);
        Progress& progress = context.engine->module<Progress>();
        auto levels = std::make_shared<Tarnel::LevelsDATA>();
        levels->levelAmount = 3;
        // The stage count of 3 comes from here; the wrap from stage 3 to stage 1 depends on it.
        progress.useLevels(levels);
        PlayerPrefs::SetInt(Keys::furthest, c.furthestBefore);
        // For -1 the key stays absent, which is not the same as a stored 0.
        if (c.starsBefore >= 0) PlayerPrefs::SetInt(Keys::stars(c.won), c.starsBefore);
        if (c.collected >= 0) {
            // The goal has to exist and hold its stars before Won is called, as the win takes the
            // count from it.
            auto& goal = GameObject::Create("Goal").AddComponent<Tarnel::StageGoal>();
            ASSERT_EQ(progress.goal(), &goal) << "the goal registers itself";
            for (int i = 0; i < c.collected; ++i) goal.NoteStar();
        }
        // Won(3) returns 4, while next() reads that as 1 and the furthest stage stays at 3.
        EXPECT_EQ(progress.Won(c.won), c.won + 1) << "stored as it is";
        EXPECT_EQ(progress.next(), c.next);
        EXPECT_EQ(progress.furthest(), c.furthest);
        EXPECT_EQ(progress.stars(c.won), c.stars);
        if (progress.goal()) {
            // The stars were fixed by the win, so a late one leaves the stored count alone.
            progress.goal()->NoteStar();
            EXPECT_EQ(progress.stars(c.won), c.stars) << "a star after the win counts for nothing";
        }
    }
}

TEST(Progress, TheScreensHearOfStarsAndUnlocksAsTheyHappen) {
    TestContext context;
    GameTest::useFlowScenes(context);
    Progress& progress = context.engine->module<Progress>();
    std::vector<int> stars, entered, unlocked;
    // Each list's address doubles as the key of its subscription. All three are added before the
    // goal exists, so its arrival is heard as well.
    progress.starsChanged.add(&stars, [&](int n) { stars.push_back(n); });
    progress.stageEntered.add(&entered, [&](int n) { entered.push_back(n); });
    progress.hintsChanged.add(&unlocked, [&](int n) { unlocked.push_back(n); });

    GameObject& object = GameObject::Create("Goal");
    auto& goal = object.AddComponent<Tarnel::StageGoal>();
    goal.NoteStar();
    goal.NoteStar();
    EXPECT_FALSE(progress.hintsUnlocked(2));
    progress.unlockHints(2);
    EXPECT_TRUE(progress.hintsUnlocked(2));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::hint(2), 0), 1);
    // Destruction completes during the next frame, so the run has to come before the checks on the
    // goal's leaving.
    Destroy(object);
    context.run(1);

    // The 0 comes from the goal's arrival, then one entry follows per star; leaving adds none.
    EXPECT_EQ(stars, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered.back(), 0) << "the goal left with its object";
    EXPECT_EQ(progress.goal(), nullptr);
    EXPECT_EQ(unlocked, (std::vector<int>{2}));
}
