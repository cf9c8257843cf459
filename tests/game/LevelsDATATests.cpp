/*
 * Checks how LevelsDATA reads and writes the stored "LastLevel". Writing stores the number as
 * given, and the stage count is applied on reading, where a value above levelAmount becomes 1.
 * Most tests build the object in code and set levelAmount themselves; the last one loads the
 * shipped asset and compares its count with the build list.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestContext.h"
#include "game/LevelsDATA.h"
#include "platform/core/Assets.h"
#include "platform/services/PlayerPrefs.h"

using Tarnel::LevelsDATA;

TEST(LevelsDATA, ReadsTheStoredStageWithinTheStageCount) {
    struct Case {
        int levelAmount;
        bool stored;
        int value;
        int reads;
    };
    const Case cases[] = {
        {1, false, 0, 1},                       // nothing stored yet: stage 1
        {10, true, 10, 10}, {10, true, 11, 1},  // past the last stage: wraps to 1
        {10, true, 0, 0},                       // never written by the game; read back as it is
        {10, true, -3, -3},
    };
    for (const Case& c : cases) {
        TestContext context;
        LevelsDATA levels;
        levels.levelAmount = c.levelAmount;
        // An absent key and a stored 0 differ: the first reads as 1, the second as 0.
        if (c.stored) PlayerPrefs::SetInt("LastLevel", c.value);
        EXPECT_EQ(levels.LastLevel(), c.reads) << "amount " << c.levelAmount << ", stored " << c.value;
        EXPECT_EQ(levels.NextLevel(), c.reads);
    }
}

TEST(LevelsDATA, WriteKeepsTheValueAboveTheStageCount) {
    TestContext context;
    LevelsDATA levels;
    levels.levelAmount = 3;
    levels.LastLevel(5);
    EXPECT_EQ(levels.LastLevel(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", -1), 5) << "the read hides the value but leaves the key alone";
}

TEST(LevelsDATA, ProgressSurvivesARestartOfTheEngine) {
    // mkdtemp replaces the trailing X characters in place, so the path has to be a writable
    // string.
    std::string dataDir = (std::filesystem::temp_directory_path() / "tarnel-levels-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(dataDir.data()));
    EngineOptions options = TestContext::headlessOptions();
    options.dataDir = dataDir;
    {
        // This scope ends the first engine before the second starts, so the 3 can reach the second
        // only through the shared data directory.
        TestContext first(options);
        LevelsDATA levels;
        levels.LastLevel(3);
    }
    {
        TestContext second(options);
        LevelsDATA levels;
        // Four stages keep the stored 3 in range, so it is not turned into 1.
        levels.levelAmount = 4;
        EXPECT_EQ(levels.LastLevel(), 3);
    }
    std::filesystem::remove_all(dataDir);
}

TEST(LevelsDATA, TheShippedAssetCountsTheStageScenes) {
    TestContext context;
    auto asset = std::dynamic_pointer_cast<LevelsDATA>(context.engine->assets().loadData("data/LevelsDATA.json"));
    ASSERT_TRUE(asset);
    int stages = context.engine->scenes().sceneCountInBuildSettings() - 3;  // every scene after the loader
    EXPECT_EQ(asset->levelAmount, stages)
        << "assets/build.json lists " << stages << " stages: set \"levelAmount\" in assets/data/LevelsDATA.json to "
        << stages;
}
