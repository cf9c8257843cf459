// Stars in a small stage played through the fixture loader: the character
// falls through one star and runs through another; a crate falls through a
// third, which stays. The stars collected are the stars won.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/StageGoal.h"
#include "game/StarPickup.h"
#include "platform/core/StateDump.h"
#include "platform/services/PlayerPrefs.h"

using namespace GameTest;
using Tarnel::StageGoal;
using Tarnel::StarPickup;

namespace {

GameObject* star(const std::string& name) {
    GameObject* found = GameObject::Find(name);
    return found && !found->isMarkedForDestruction() ? found : nullptr;
}

struct StarsStage {
    TestContext context;
    StarsStage() {
        useFlowScenes(context, {"stars_stage.json"}, "flow/loader_ads.json");
        openLoader(context);
        EXPECT_TRUE(runUntil(context, [&] { return activeIndex(context) == firstStageIndex; }));
    }
    StageGoal& goal() { return *FindObjectOfType<StageGoal>(); }
    bool won() { return Tarnel::GameManager::Instance->isGameOver() && PlayerPrefs::GetInt("LastLevel", 1) == 2; }
};

}  // namespace

TEST(Stars, TheCharacterCollectsWhatItTouchesAndAPropCollectsNothing) {
    StarsStage stage;
    EXPECT_EQ(stage.goal().collected(), 0);
    ASSERT_TRUE(runUntil(
        stage.context, [&] { return stage.won(); }, 600));

    EXPECT_EQ(stage.goal().collected(), 2);
    EXPECT_EQ(stage.context.engine->log().count("Star collected: 1 of 3"), 1u);
    EXPECT_EQ(stage.context.engine->log().count("Star collected: 2 of 3"), 1u);
    EXPECT_EQ(plays(stage.context, "star"), 2u);
    stage.context.run(90);  // the burst plays out, then the star leaves
    EXPECT_EQ(star("On The Fall"), nullptr);
    EXPECT_EQ(star("On The Run"), nullptr);
    ASSERT_NE(star("Under The Crate"), nullptr) << "the crate fell through it";
    EXPECT_FALSE(star("Under The Crate")->GetComponent<StarPickup>()->collected());

    // Tools read the stars from a dump: the goal shows its count.
    std::string shown;
    const auto dump = dumpState(*stage.context.engine);
    for (const auto& object : dump["objects"])
        if (object["name"] == "Goal") shown = object["fields"].dump();
    EXPECT_NE(shown.find("\"stars\":2"), std::string::npos) << shown;
}

TEST(Stars, AWinKeepsTheBetterCountAndALossKeepsNothing) {
    struct Case {
        const char* name;
        int storedBefore;  // -1: nothing stored
        bool loseFirst;    // the first play dies after a star
        int storedAfter;
    };
    const Case cases[] = {
        {"first win", -1, false, 2},
        {"a better stored count stays", 3, false, 3},
        {"a worse stored count is raised", 1, false, 2},
        {"a loss, then a win", -1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarsStage stage;
        if (c.storedBefore >= 0) PlayerPrefs::SetInt("Stars1", c.storedBefore);
        if (c.loseFirst) {
            ASSERT_TRUE(runUntil(
                stage.context, [&] { return stage.goal().collected() == 1; }, 300));
            Tarnel::GameManager::Instance->Lost();
            EXPECT_EQ(PlayerPrefs::GetInt("Stars1", -1), -1) << "nothing of the lost play is kept";
            ASSERT_TRUE(runUntil(stage.context, [&] { return activations(stage.context, firstStageIndex) == 2; }));
            EXPECT_EQ(stage.goal().collected(), 0) << "the stage starts again with none";
        }
        ASSERT_TRUE(runUntil(
            stage.context, [&] { return stage.won(); }, 600));
        stage.context.run(2);
        EXPECT_EQ(PlayerPrefs::GetInt("Stars1", -1), c.storedAfter);
    }
}
