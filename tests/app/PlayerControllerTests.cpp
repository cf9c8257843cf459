/*
 * Takes the player controller through the tied, running, finished and dead states and checks the
 * state, the body's velocity, the animator flags, the fade events and the sounds. Each case builds
 * its own CharacterStage, which plays the loader until the first stage is active and then looks up
 * the character and the door. A test either lets the character land and run by itself or calls
 * runFrom to place it at an exact offset from a lifted door. Many expectations hold only after the
 * given number of frames, so the order of placing, setting a velocity and running frames matters.
 */
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "game/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/services/PlayerPrefs.h"

using namespace GameTest;
using Tarnel::PlayerController;
using Tarnel::PlayerState;

namespace {

// The shipped character in a small stage (ground at y = -3, door at the
// origin, the character 6 units to its left, just above the ground), played
// through the fixture loader so that a real game manager answers.
struct CharacterStage {
    TestContext context;
    PlayerController* player = nullptr;
    Transform* door = nullptr;
    // Counts each raise of OnRopeFade since the constructor subscribed. A full play gives 2, one
    // for landing and one for arrival, and every Kill adds another.
    int fades = 0;

    // ASSERT macros return from the function and cannot be used in a constructor, so a failed load
    // is only recorded here. The player and door pointers are looked up once and belong to the
    // loaded stage, so a test must not use them after the stage has been loaded again.
    CharacterStage() {
        useFlowScenes(context, {"character_stage.json"}, "flow/loader_ads.json");
        openLoader(context);
        bool loaded = runUntil(context, [&] { return activeIndex(context) == firstStageIndex; });
        EXPECT_TRUE(loaded);
        player = GameObject::FindWithTag("Player")->GetComponent<PlayerController>();
        door = &GameObject::FindWithTag("Door")->transform();
        player->OnRopeFade.add(this, [this] { ++fades; });
    }

    Rigidbody2D& body() { return *player->GetComponent<Rigidbody2D>(); }
    Animator& anim() { return *player->GetComponentInChildren<Animator>(); }
    GameObject& rope() { return *player->rope; }
    Transform& mesh() { return *player->mesh; }

    // Lifts the door into the air and holds the character still at `offset`
    // from the door's origin, running, with nothing else around.
    void runFrom(Vector2 offset) {
        // At y = 2 the door is 5 units above the ground, so no landing disturbs the case. Without
        // gravity or speed the offset still holds when the next frame looks at it: {0, 0.7} puts
        // the character at (0, 2.7). Setting Running directly skips the landing and its fade.
        door->setPosition({0, 2, 0});
        body().setGravityScale(0);
        player->transform().setPosition(door->position() + Vector3(offset));
        body().setVelocity({0, 0});
        player->playerState = PlayerState::Running;
    }
};

}  // namespace

TEST(PlayerController, LandingWhileTiedStartsTheRunAndFadesEveryRopeOnce) {
    CharacterStage stage;
    ASSERT_EQ(stage.player->playerState, PlayerState::Tied);
    int first = 0, leaving = 0, last = 0;
    Event<>& event = stage.player->OnRopeFade;
    event.add(&first, [&] { ++first; });
    // This subscriber removes itself while the event is being raised. One that comes after it is
    // needed for the check: a raise that walked the live list by index would step over the next
    // entry once the removal had moved it up.
    event.add(&leaving, [&] {
        ++leaving;
        event.remove(&leaving);
    });
    event.add(&last, [&] { ++last; });

    ASSERT_TRUE(runUntil(
        stage.context, [&] { return stage.player->playerState != PlayerState::Tied; }, 60));
    EXPECT_EQ(stage.player->playerState, PlayerState::Running);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(last, 1) << "a subscriber that leaves during the raise does not cut the others off";
    EXPECT_FALSE(stage.rope().activeSelf()) << "the carried rope visual is hidden on landing";
    EXPECT_TRUE(stage.anim().GetBool("Grounded"));

    // The character touches the ground in all these frames, so a fade raised by contact instead of
    // by the change from Tied would push the count above 1.
    stage.context.runSeconds(0.3f);
    EXPECT_EQ(first, 1) << "standing on the ground raises nothing more";
    EXPECT_GT(stage.body().velocity().x, 1.0f) << "runs toward the door on its right";

    stage.player->Kill();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(last, 2);
}

// The character arrives when it is within 0.3 of a point 0.7 above the door's origin, measured as
// a straight distance. For {0.2, 0.5} the differences are 0.2 and 0.2, so the distance is the root
// of 0.08, about 0.283.
TEST(PlayerController, ArrivesWithinThreeTenthsOfThePointAboveTheDoor) {
    struct Case {
        Vector2 offset;
        bool arrives;
    };
    const Case cases[] = {
        {{0, 0.7f}, true},                             // the arrival point itself
        {{0, 0.99f}, true},                            // 0.29 above it
        {{0, 1.01f}, false},                           // 0.31 above it
        {{0.29f, 0.7f}, true},  {{0.2f, 0.5f}, true},  // 0.283 away
        {{0.0f, 0.0f}, false},                         // origin at the door's origin: the point is 0.7 above
        {{0.0f, 0.39f}, false}, {{-0.31f, 0.7f}, false},
    };
    for (const Case& c : cases) {
        CharacterStage stage;
        stage.runFrom(c.offset);
        // One frame only, because a running character outside the circle steers into it. From
        // {-0.31, 0.7} it gains a speed of 0.8, which covers about 0.013 in a sixtieth of a
        // second, more than the 0.01 it lacks.
        stage.context.run(1);
        bool arrived = stage.player->playerState == PlayerState::Finished;
        EXPECT_EQ(arrived, c.arrives) << "offset " << c.offset.x << ", " << c.offset.y;
        if (!arrived) continue;
        EXPECT_TRUE(stage.body().isKinematic());
        EXPECT_EQ(stage.body().velocity(), Vector2(0, 0));
        EXPECT_TRUE(stage.anim().GetBool("Finished"));
        // The landing was skipped by runFrom, so this single fade is the one raised by the
        // arrival.
        EXPECT_EQ(stage.fades, 1);
        EXPECT_EQ(plays(stage.context, "win"), 1u) << "the character declares the win";
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2);
    }
}

TEST(PlayerController, AFallingCharacterLandsBeforeItArrives) {
    struct Case {
        const char* what;
        Vector2 offset;   // from the door's origin
        float fallSpeed;  // downward, at the start
        bool gravity;
        int frames;
        bool arrives;
    };
    // The fast case starts 0.05 above the arrival point and falls 0.05 in a frame at speed 3, so
    // it stays in reach and only its speed can refuse it. The last case gathers speed over 1.5
    // units before it enters the circle, and 90 frames give it 1.5 seconds to pass through.
    const Case cases[] = {
        {"drifting down slowly at the point", {0, 0.7f}, 0.9f, false, 1, true},
        {"falling fast at the point", {0, 0.75f}, 3.0f, false, 1, false},
        {"dropping past the point with nothing below", {0, 2.5f}, 0.0f, true, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterStage stage;
        stage.runFrom(c.offset);
        // Gravity and velocity are set after runFrom, which resets both to zero.
        if (c.gravity) stage.body().setGravityScale(1);
        stage.body().setVelocity({0, -c.fallSpeed});
        stage.context.run(c.frames);
        EXPECT_EQ(stage.player->playerState == PlayerState::Finished, c.arrives);
        if (!c.arrives) {
            EXPECT_FALSE(stage.body().isKinematic()) << "not frozen in the air";
        }
    }
}

TEST(PlayerController, SteersOnlyWhenTheDoorIsMoreThanFifteenHundredthsAside) {
    struct Case {
        float doorToTheRight;  // door x minus character x
        float velocityX;       // after one blend step from rest, run speed 4
        float facing;
    };
    // The limit of 0.15 itself does not steer. At 0.2 the first step gives 0.8, a fifth of the run
    // speed of 4, and the mesh turns to -90 for right and 90 for left. The door stands at x = 0,
    // so the limit is compared without a rounding error from a subtraction.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},  // straight above
        {0.15f, 0.0f, 0.0f}, {-0.15f, 0.0f, 0.0f}, {0.2f, 0.8f, -90.0f}, {-0.2f, -0.8f, 90.0f},
    };
    for (const Case& c : cases) {
        CharacterStage stage;
        // Well below the door, so the arrival point is out of reach.
        stage.runFrom({-c.doorToTheRight, -3});
        stage.context.run(1);
        EXPECT_EQ(stage.player->playerState, PlayerState::Running);
        EXPECT_NEAR(stage.body().velocity().x, c.velocityX, 1e-5f) << "door " << c.doorToTheRight << " to the right";
        EXPECT_FLOAT_EQ(stage.mesh().localEulerAngles().y, c.facing);
        // The animator gets the speed without its sign; the direction shows only in the mesh's
        // turn.
        EXPECT_NEAR(stage.anim().GetFloat("MoveSpeed"), std::fabs(c.velocityX), 1e-5f);
    }
}

TEST(PlayerController, KillWorksInEveryStateAndRepeatsItsEffects) {
    for (PlayerState before : {PlayerState::Tied, PlayerState::Running, PlayerState::Finished}) {
        CharacterStage stage;
        if (before == PlayerState::Running) {
            ASSERT_TRUE(runUntil(
                stage.context, [&] { return stage.player->playerState == before; }, 60));
        }
        if (before == PlayerState::Finished) {
            stage.runFrom({0, 0.7f});
            stage.context.run(1);
            ASSERT_EQ(stage.player->playerState, before);
        }
        // The count differs by state, 0 while tied and 1 after a landing or an arrival, so the
        // checks below use the difference.
        int fadesBefore = stage.fades;
        ParticleSystem& blood = *stage.player->blood;
        stage.body().setVelocity({3, 2});

        stage.player->Kill();
        EXPECT_EQ(stage.player->playerState, PlayerState::Dead);
        EXPECT_FALSE(stage.player->isAlive());
        EXPECT_EQ(stage.body().velocity(), Vector2(0, 0));
        EXPECT_FALSE(stage.rope().activeSelf());
        EXPECT_TRUE(stage.anim().GetBool("Die"));
        // No frame runs between the two kills, so no particle ages or dies and the second burst
        // must make exactly twice this count.
        int burst = blood.particleCount();
        EXPECT_GT(burst, 0);
        EXPECT_EQ(stage.fades, fadesBefore + 1);

        // Without the reset the trigger would still be set from the first kill, and the check
        // after the second would prove nothing.
        stage.anim().ResetTrigger("Die");
        stage.player->Kill();
        EXPECT_TRUE(stage.anim().GetBool("Die")) << "a second kill sets the trigger again";
        EXPECT_EQ(blood.particleCount(), 2 * burst) << "and throws a second burst";
        EXPECT_EQ(stage.fades, fadesBefore + 2);

        bool won = before == PlayerState::Finished;
        EXPECT_EQ(plays(stage.context, "lose"), won ? 0u : 1u) << "the manager takes one loss, none after a win";
        EXPECT_EQ(stage.body().isKinematic(), won) << "a kill leaves the body type alone";
    }
}

TEST(PlayerController, KilledWhileRunningStopsSteering) {
    CharacterStage stage;
    ASSERT_TRUE(runUntil(
        stage.context, [&] { return stage.player->playerState == PlayerState::Running; }, 60));
    stage.context.runSeconds(0.2f);
    ASSERT_GT(stage.body().velocity().x, 1.0f);
    stage.player->Kill();
    stage.context.runSeconds(0.2f);
    // One steering step from rest would already give 0.8, so a speed near 0 shows that steering
    // has stopped for good.
    EXPECT_NEAR(stage.body().velocity().x, 0.0f, 1e-3f);
}

// Jump replaces the velocity instead of adding to it: (2, -1) becomes (0, 7.5), so the sideways
// speed is lost too. No frame runs in between, so nothing else can change the result.
TEST(PlayerController, JumpSetsAnUpwardVelocityInEveryState) {
    CharacterStage stage;
    for (PlayerState state : {PlayerState::Tied, PlayerState::Running, PlayerState::Dead}) {
        stage.player->playerState = state;
        stage.body().setVelocity({2, -1});
        stage.player->Jump(7.5f);
        EXPECT_EQ(stage.body().velocity(), Vector2(0, 7.5f));
    }
}

TEST(PlayerController, RunsToTheDoorAndWinsOnItsOwn) {
    CharacterStage stage;
    // Six units at a run speed of 4 take about 90 frames, so 400 leave ample room for the landing
    // and the first steps.
    ASSERT_TRUE(runUntil(
        stage.context, [&] { return stage.player->playerState == PlayerState::Finished; }, 400));
    EXPECT_EQ(stage.fades, 2) << "landing and arrival";
    EXPECT_LE(std::fabs(stage.player->transform().position().x - stage.door->position().x), 0.3f);
    EXPECT_EQ(plays(stage.context, "win"), 1u);
    // Either state will do, since the opening animation may or may not have ended when the
    // character arrives.
    EXPECT_TRUE(stage.door->GetComponent<Animator>()->IsInState("Opening") ||
                stage.door->GetComponent<Animator>()->IsInState("Open"))
        << "the character passed through the door's trigger";
}
