// The character's faces and arms, its step into the doorway, the restart
// button's pulse when a stage is stuck, the win panel's stage number, and
// the music and clicks that live across scenes.
#include <gtest/gtest.h>

#include <fstream>

#include "game/CharacterLooks.h"
#include "game/GameAudio.h"
#include "game/GameTestSupport.h"
#include "game/IdleHint.h"
#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "game/StageGoal.h"
#include "game/WinPanel.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/ScriptedInput.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/Text.h"

using Tarnel::CharacterLooks;
using Tarnel::PlayerController;
using Tarnel::PlayerState;

namespace {

// The real character on a floor, its controller held still so a test can
// put it in any state at any speed.
struct HeldCharacter {
    // The fixture has to hold an object tagged Player with a controller and a body, because both
    // are used here without a check. The looks may sit on a child, and the watch may be missing.
    // The scene gets one frame before the controller is switched off, so its components have
    // started by then.
    HeldCharacter() {
        context.engine->scenes().loadFileNow(TestContext::fixture("game/character_stage.json"));
        context.run(1);
        player = GameObject::FindWithTag("Player")->GetComponent<PlayerController>();
        player->setEnabled(false);
        // Held still on purpose: nothing may end the play meanwhile.
        if (auto* watch = player->GetComponent<Tarnel::OutcomeWatch>()) watch->setEnabled(false);
        body = player->GetComponent<Rigidbody2D>();
        // A kinematic body is not pulled by gravity, so the velocity given to put() is still there
        // when the looks read it. With a falling body, the {0, 0} cases would soon stop being
        // still.
        body->setIsKinematic(true);
        looks = player->GetComponentInChildren<CharacterLooks>();
    }
    // Writes the state straight into the disabled controller, which therefore cannot change it
    // back. The one frame afterwards lets the looks react, so callers can check the result at
    // once.
    void put(PlayerState state, Vector2 velocity) {
        player->playerState = state;
        body->setVelocity(velocity);
        context.run(1);
    }
    // A missing object and one hidden by an inactive parent both count as not shown. A misspelt
    // part name therefore looks the same as a hidden part.
    bool shown(const char* part) const {
        GameObject* found = GameObject::Find(part);
        return found && found->activeInHierarchy();
    }

    TestContext context;
    // These pointers own nothing. They point into the fixture scene, so they hold only while that
    // scene is loaded in the context above.
    PlayerController* player = nullptr;
    Rigidbody2D* body = nullptr;
    CharacterLooks* looks = nullptr;
};

TEST(CharacterLooks, FaceAndArmsFollowWhatHappensToTheCharacter) {
    HeldCharacter held;
    ASSERT_NE(held.looks, nullptr);
    struct Case {
        PlayerState state;
        Vector2 velocity;
        CharacterLooks::Look look;
        const char* face;
        const char* arms;
    };
    // Speed picks the look only while the character is tied or running: tied at -0.5 it hangs, at
    // -5 it falls, and running at -6 it falls although it also moves sideways. Dead at the same -6
    // stays Dying, so there the state wins over the speed.
    const Case cases[] = {
        {PlayerState::Tied, {0.5f, -0.5f}, CharacterLooks::Look::Hanging, "Face Worried", "Arms Holding"},
        {PlayerState::Tied, {0, -5}, CharacterLooks::Look::Falling, "Face Scared", "Arms Holding"},
        {PlayerState::Running, {3, 0}, CharacterLooks::Look::Running, "Face Running", "Arms Running"},
        {PlayerState::Running, {1, -6}, CharacterLooks::Look::Falling, "Face Scared", "Arms Holding"},
        {PlayerState::Dead, {0, -6}, CharacterLooks::Look::Dying, "Face Dead", "Arms Limp"},
        {PlayerState::Finished, {0, 0}, CharacterLooks::Look::Winning, "Face Happy", "Arms Cheering"},
    };
    // Both lists name the whole set, so a part left on by mistake is caught too. There are five
    // faces but four sets of arms, since hanging and falling share Arms Holding.
    const char* faces[] = {"Face Worried", "Face Scared", "Face Running", "Face Dead", "Face Happy"};
    const char* arms[] = {"Arms Holding", "Arms Running", "Arms Cheering", "Arms Limp"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // One character goes through the cases in turn, so each step also checks that the parts of
        // the previous look are switched off again.
        held.put(c.state, c.velocity);
        EXPECT_EQ(held.looks->look(), c.look);
        // Exactly one face may be up: the expected value is true for the name in the case and
        // false for the other four. The std::string makes this compare the text and not the
        // addresses of two literals.
        for (const char* face : faces) EXPECT_EQ(held.shown(face), std::string(face) == c.face) << face;
        for (const char* set : arms) EXPECT_EQ(held.shown(set), std::string(set) == c.arms) << set;
    }
}

TEST(CharacterLooks, AfterAWinItStepsIntoTheDoorwayAndVanishes) {
    HeldCharacter held;
    // A worn outfit is one more drawing on the visual; it goes in with him.
    SpriteRenderer& hat = held.looks->gameObject().AddComponent<SpriteRenderer>();
    // The frame inside put() is the first with the finished state, so the wait before the door
    // starts about here.
    held.put(PlayerState::Finished, {0, 0});
    const SpriteRenderer& body = *held.looks->GetComponent<SpriteRenderer>();
    // The two waits straddle the whole walk. The first ends 0.1 s before the delay is over, with
    // the body still fully white, and the second ends 0.05 s after delay plus duration, when the
    // fade has to be complete.
    held.context.runSeconds(held.looks->enterDoorDelay - 0.1f);
    EXPECT_EQ(body.color, Color::white()) << "it cheers first";
    held.context.runSeconds(0.1f + held.looks->enterDoorDuration + 0.05f);
    EXPECT_FLOAT_EQ(held.looks->intoDoor(), 1.0f);
    EXPECT_FLOAT_EQ(body.color.a, 0.0f);
    EXPECT_FLOAT_EQ(hat.color.a, 0.0f);
    // The face is drawn by a renderer on another object, so fading the body alone would leave a
    // smile floating in the doorway.
    EXPECT_FLOAT_EQ(GameObject::Find("Face Happy")->GetComponent<SpriteRenderer>()->color.a, 0.0f);
}

TEST(IdleHint, TheRestartButtonPulsesOnlyForACharacterStuckStillAwayFromTheDoor) {
    struct Case {
        const char* what;
        PlayerState state;
        Vector2 velocity;
        Vector3 position;
        bool pulses;
    };
    // Each later row differs from the first in one value only: speed, position or state. A wrong
    // result therefore points at the one condition that failed.
    const Case cases[] = {
        {"landed, still, far from the door", PlayerState::Running, {0, 0}, {-6, -2.35f, 0}, true},
        {"still walking", PlayerState::Running, {1, 0}, {-6, -2.35f, 0}, false},
        {"still at the door", PlayerState::Running, {0, 0}, {0.3f, -2.35f, 0}, false},
        {"still hanging", PlayerState::Tied, {0, 0}, {-6, -2.35f, 0}, false},
        {"dead", PlayerState::Dead, {0, 0}, {-6, -2.35f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldCharacter held;
        GameObject& button = GameObject::Create("Restart");
        GameObject& face = GameObject::Create("Face");
        face.transform().SetParent(&button.transform());
        Tarnel::IdleHint& hint = button.AddComponent<Tarnel::IdleHint>();
        hint.pulse = face.transform();
        // The body is dynamic again here, and zero gravity keeps it from falling, so it stays at
        // the height and speed of the case.
        held.body->setIsKinematic(false);
        held.body->setGravityScale(0);
        // The position is set before put() runs a frame, so the first frame the hint lives through
        // already has the whole case in place.
        held.player->transform().setPosition(c.position);
        held.put(c.state, c.velocity);
        // The waits end at about idleSeconds - 0.5 and idleSeconds + 0.5, one on each side of the
        // limit.
        held.context.runSeconds(hint.idleSeconds - 0.5f);
        EXPECT_FALSE(hint.isPulsing()) << "not before a few seconds";
        // Set again so that the walking case is still moving at 1 when the limit passes, even if
        // something slowed the body during the first wait.
        held.body->setVelocity(c.velocity);
        held.context.runSeconds(1.0f);
        EXPECT_EQ(hint.isPulsing(), c.pulses);
        if (!c.pulses) continue;
        // By now the pulse has been going for about half a second, so the sample falls at that
        // plus half a period. Changing pulsePeriod moves the point of the swing that is measured.
        held.context.runSeconds(hint.pulsePeriod * 0.5f);
        EXPECT_GT(face.transform().localScale().x, 1.05f);
        // Movement has to end the pulse within two frames and put the scale back to exactly 1, or
        // the button would stay frozen at whatever size it had reached.
        held.body->setVelocity({2, 0});
        held.context.run(2);
        EXPECT_FALSE(hint.isPulsing()) << "moving again stops it";
        EXPECT_EQ(face.transform().localScale(), Vector3(1, 1, 1));
    }
}

TEST(WinPanel, NamesTheStageOnScreenWhenShown) {
    TestContext context;
    // The stage number comes from the build index of the loaded scene less the offset, so index 3
    // + offset has to read as STAGE 3.
    context.engine->scenes().loadFileNow(TestContext::fixture("empty_scene.json"),
                                         3 + Tarnel::GameManager::stageBuildOffset);
    GameObject& panel = GameObject::Create("Panel");
    // Hidden before the component is added, so stageText is already set when the panel is first
    // shown.
    panel.SetActive(false);
    Text& stage = panel.AddComponent<Text>();
    panel.AddComponent<Tarnel::WinPanel>().stageText = &stage;
    context.run(1);
    panel.SetActive(true);
    // No frame runs between showing the panel and this check, so the label must be written during
    // SetActive() itself.
    EXPECT_EQ(stage.text, "STAGE 3");
    context.runSeconds(0.5f);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f) << "it has popped in";
}

TEST(WinPanel, AfterStageOneItNamesItAndItsReplayAndHomeControlsWork) {
    struct Case {
        const char* button;
        int activeAfter;  // build index
    };
    const Case cases[] = {{"Replay Button", GameTest::firstStageIndex}, {"Win Home Button", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TestContext context;
        ScriptedInput::load(context.engine->assetPath("scenes/stage1.solution.json")).attach(*context.engine, false);
        GameTest::launchToLoader(context);
        // Instance is tested first because the wait begins at the loader, before a stage has
        // brought its manager.
        ASSERT_TRUE(GameTest::runUntil(
            context,
            [&] { return Tarnel::GameManager::Instance && Tarnel::GameManager::Instance->winScreen->activeSelf(); },
            900));
        EXPECT_EQ(GameObject::Find("Stage")->GetComponent<Text>()->text, "STAGE 1") << "the stage won, not the next";
        GameObject::Find(c.button)->GetComponent<Button>()->Click();
        // A replay returns to the stage that is already active, so the index alone could not show
        // a reload; only a higher activation count can. The count is read after Click() with no
        // frame between, which relies on the scene changing in a later frame.
        size_t before = GameTest::activations(context, c.activeAfter);
        ASSERT_TRUE(GameTest::runUntil(
            context, [&] { return GameTest::activations(context, c.activeAfter) > before; }, 120));
        EXPECT_EQ(GameTest::activeIndex(context), c.activeAfter);
        EXPECT_GE(GameTest::plays(context, "click"), 1u) << "the control clicks";
        context.run(2);
        // The manager belongs to the stages: none is left at the menu, index 1, and a replay must
        // end with one and not two.
        EXPECT_EQ(GameTest::managerCount(), c.activeAfter == 1 ? 0 : 1);
    }
}

TEST(WinPanel, LightsAsManyStarsAsThisPlayCollected) {
    for (int collected : {0, 2, 3}) {
        SCOPED_TRACE(collected);
        TestContext context;
        std::string path = context.engine->options().dataDir + "/play.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded. The play is a single swipe, one second in.
        std::ofstream(path) << R"({"events": [{"t": 1.0, "swipe": [[-1.6, 2.2], [-0.2, 2.2]], "duration": 0.15}]})";
        ScriptedInput::load(path).attach(*context.engine, false);
        GameTest::launchToLoader(context);
        ASSERT_TRUE(GameTest::runUntil(
            context, [&] { return FindObjectOfType<Tarnel::StageGoal>() != nullptr; }, 300));
        // Whatever stars the stage places, this play has the count asked for.
        Tarnel::StageGoal& goal = *FindObjectOfType<Tarnel::StageGoal>();
        while (goal.collected() < collected) goal.NoteStar();
        ASSERT_TRUE(GameTest::runUntil(
            context,
            [&] { return Tarnel::GameManager::Instance && Tarnel::GameManager::Instance->winScreen->activeSelf(); },
            900));
        const Tarnel::WinPanel& panel = *FindObjectOfType<Tarnel::WinPanel>();
        // Compared with the goal's own count and not the loop's number, since the play may pick up
        // stars of its own after the top-up.
        EXPECT_EQ(panel.shownStars(), goal.collected());
        ASSERT_EQ(panel.stars.size(), 3u);
        // Stars light from the first one on: with two collected, stars 0 and 1 are lit and star 2
        // is not.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panel.stars[i]->sprite, i < goal.collected() ? panel.litSprite : panel.unlitSprite)
                << "star " << i;
    }
}

TEST(GameAudio, OneMusicLoopAcrossScenesAndAClickForEveryButtonThroughTheMasterVolume) {
    TestContext context;
    context.engine->module<PresentationModule>();
    context.engine->scenes().loadFileNow(TestContext::fixture("game/audio_scene.json"));
    context.run(2);
    // Loading the same scene again brings a second GameAudio, which must give way to the one
    // already playing.
    context.engine->scenes().loadFileNow(TestContext::fixture("game/audio_scene.json"));
    context.run(2);
    EXPECT_EQ(FindObjectsOfType<Tarnel::GameAudio>().size(), 1u) << "the copy in the second scene left";
    EXPECT_EQ(GameTest::plays(context, "music"), 1u) << "the loop never restarts";

    Button& button = *GameObject::Find("Button")->GetComponent<Button>();
    button.Click();
    EXPECT_EQ(GameTest::plays(context, "click"), 1u);
    // A muted click is still recorded, at volume 0, so the last played sound is this one and not
    // the earlier click.
    AudioListener::setVolume(0);
    button.Click();
    const PlayedSound& muted = context.engine->module<AudioSystem>().played().back();
    EXPECT_EQ(muted.clip, "click");
    EXPECT_FLOAT_EQ(muted.volume, 0.0f) << "the sound switch mutes the clicks";
    // The volume is global and outlives this context, so it is put back for the tests that follow.
    AudioListener::setVolume(1);
}

}  // namespace
