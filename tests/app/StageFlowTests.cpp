// The shipped scenes played headless from end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/GameManager.h"
#include "game/GameTestSupport.h"
#include "game/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/core/ScriptedInput.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Text.h"
#include "platform/services/PlayerPrefs.h"

using namespace GameTest;
using Tarnel::GameManager;
using Tarnel::PlayerController;
using Tarnel::PlayerState;

namespace {

// Calls the button's handler directly, with no pointer input. A failed ASSERT leaves only this
// helper, so the calling test goes on.
void click(const std::string& buttonName) {
    GameObject* object = GameObject::Find(buttonName);
    ASSERT_NE(object, nullptr) << buttonName;
    object->GetComponent<Button>()->Click();
}

// Reads through the current manager, so a stage must be loaded when this is called.
std::string caption() { return GameManager::Instance->stageText->text; }

}  // namespace

TEST(StageFlow, FirstStageIsWonWithItsSolutionAndTheWinScreenLeadsOn) {
    TestContext context;
    // The solution is attached before the launch, so it is already in place when the stage starts.
    ScriptedInput::load(context.engine->assetPath("scenes/stage1.solution.json")).attach(*context.engine, false);
    launchToLoader(context);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 60));
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Stage 1");
    EXPECT_EQ(caption(), "STAGE 1");

    ASSERT_TRUE(runUntil(
        context, [&] { return plays(context, "win") == 1; }, 600))
        << "the character reaches the door";
    // Taken when the win sound is first seen; the win screen's delay is measured from here.
    float wonAt = Time::time();
    EXPECT_EQ(GameObject::FindWithTag("Player")->GetComponent<PlayerController>()->playerState, PlayerState::Finished);
    // The stored number is the stage to play next, not the one just won: winning stage 1 stores 2.
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2);
    EXPECT_FALSE(GameManager::Instance->winScreen->activeSelf());
    EXPECT_TRUE(GameObject::FindWithTag("Door")->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name !=
                "Closed");
    EXPECT_EQ(plays(context, "hit"), 0u) << "the crate rests on the ground from the start: nothing lands hard";

    ASSERT_TRUE(runUntil(
        context, [&] { return GameManager::Instance->winScreen->activeSelf(); }, 200));
    // The screen is due two seconds after the win. Two frames of slack cover the frame steps at
    // which both moments are noticed.
    EXPECT_NEAR(Time::time() - wonAt, 2.0f, 2 * Engine::headlessFrameTime);
    context.runSeconds(1);
    // Still one activation after a further second: the stage was neither left and entered again
    // nor reloaded.
    EXPECT_EQ(activations(context, firstStageIndex), 1u) << "the win screen waits for the player";

    click("Next Button");
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex + 1; }, 60));
    EXPECT_EQ(caption(), "STAGE 2");
    EXPECT_FALSE(GameManager::Instance->winScreen->activeSelf());
    // The change of stage must not leave a second manager beside the first.
    EXPECT_EQ(managerCount(), 1);
}

TEST(StageFlow, SplashLeadsToTheMenuWhosePlayControlStartsTheStages) {
    TestContext context;
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[0], 0);
    // Stops just short of the splash's end, to show that it is still up; the wait below then
    // allows only 20 more frames.
    context.runSeconds(2.9f);
    EXPECT_EQ(activeIndex(context), 0);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == 1; }, 20));
    EXPECT_EQ(scenes.activeScene()->name(), "Main Menu");

    click("Play Button");
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 90));
    EXPECT_EQ(managerCount(), 1);

    // Home, then play again: exactly one manager, and nothing of the old tree over the menu.
    click("Home Button");
    context.run(1);
    EXPECT_EQ(activeIndex(context), 1);
    // The manager lives through a change of stage but must be gone on the menu, or the next play
    // would start with two.
    EXPECT_EQ(managerCount(), 0);
    EXPECT_EQ(GameObject::Find("Fade"), nullptr);
    click("Play Button");
    ASSERT_TRUE(runUntil(
        context, [&] { return activations(context, firstStageIndex) == 2; }, 90));
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(caption(), "STAGE 1");
}

TEST(StageFlow, RestartControlReloadsAStuckStage) {
    TestContext context;
    launchToLoader(context);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 60));
    context.runSeconds(1);
    click("Restart Button");
    // Waits for a second activation because the active index is the same before and after a
    // restart, so a check of the index would pass at once.
    ASSERT_TRUE(runUntil(
        context, [&] { return activations(context, firstStageIndex) == 2; }, 60));
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(caption(), "STAGE 1");
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 0) << "a restart stores nothing";
}

TEST(StageFlow, HeadlessRunOfAStageWritesItsLogAndScreenshot) {
    TestContext context;  // only for its temporary folder
    std::string dir = context.engine->options().dataDir;
    // Runs the built game as a process of its own, with log, screenshot and data all inside the
    // temporary folder. Its console output is dropped, so the log file is what the checks read.
    std::string command = std::string(TARNEL_BINARY) + " --headless --stage 1 --frames 90 --log " + dir +
                          "/run.log --screenshot " + dir + "/shot.png --data-dir " + dir + "/data > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream log(dir + "/run.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("0\tI\tScene activated: 2 \"Loader\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\tI\tScene activated: 3 \"Stage 1\""), std::string::npos) << text.str();
    // Fields are parted by tabs, so this looks for a line marked E and not for the letter in a
    // message.
    EXPECT_EQ(text.str().find("\tE\t"), std::string::npos) << "no errors: " << text.str();
    // file_size throws when the file is missing, so a screenshot that was never written fails here
    // too.
    EXPECT_GT(std::filesystem::file_size(dir + "/shot.png"), 1000u);
}
