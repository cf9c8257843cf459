/*
 * Puts the shipped bear into small physics scenes and checks how it sees, walks, attacks, dies and
 * lies dead. Most tests go through Den, which holds the scene and places characters; the test of
 * the falling body builds its own scene, because it needs gravity and a floor. After the physics
 * steps the outcome is read from the bear's own state, its rigidbody and animator, and the
 * KillProbe counters on the characters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HazardTestSupport.h"
#include "hazards/Bear.h"
#include "platform/animation/Animator.h"
#include "platform/presentation/ParticleSystem.h"

using Tarnel::Bear;

namespace {

// The shipped bear with its feet at the origin, floating (no gravity), so
// that only its own walk moves it.
struct Den {
    HazardScene scene;
    // Points to a component held by the scene's object, so it is valid only while the Den lives.
    Bear* bear = nullptr;

    Den() {
        GameObject& object = scene.prefab("prefabs/bear.json", {0, 0});
        object.GetComponent<Rigidbody2D>()->setGravityScale(0);
        bear = object.GetComponent<Bear>();
    }
    Rigidbody2D& body() { return *bear->GetComponent<Rigidbody2D>(); }
    Animator& anim() { return *bear->GetComponentInChildren<Animator>(); }

    // A character-sized box tagged "Player" at (x, y) by its centre.
    GameObject& character(float x, float y = 0.5f, bool killable = true, bool kinematicBody = false) {
        GameObject& made = scene.object("Character", {x, y}, "Player", "Player");
        // Without this the character is a bare collider. A kinematic body takes part in the
        // physics but is not pushed or pulled down, so its distance to the bear changes only by
        // the bear's walk.
        if (kinematicBody) scene.body(made, RigidbodyType2D::Kinematic);
        scene.box(made, {0.5f, 1});
        // Leaving the probe out gives a character the bear must ignore although it is tagged
        // "Player".
        if (killable) made.AddComponent<KillProbe>();
        return made;
    }
};

}  // namespace

TEST(Bear, LooksRightFirstThenLeftAlongALineHalfAUnitUp) {
    struct Placed {
        float x, y;
        bool killable;
    };
    struct Case {
        const char* what;
        std::vector<Placed> characters;
        bool obstacleOnTheRight;
        float moveX;
    };
    // The line is at y = 0.5. A box centred at 1.6 reaches down to 1.1 and is missed. Boxes are
    // 0.5 wide, so one at 19.5 has its near edge at 19.25, and one at 20.5 at 20.25, out of sight.
    // An unkillable character on the right does not keep the bear from looking left.
    const std::vector<Case> cases = {
        {"on the right", {{5, 0.5f, true}}, false, 1},
        {"on the left", {{-5, 0.5f, true}}, false, -1},
        {"on both sides", {{5, 0.5f, true}, {-5, 0.5f, true}}, false, 1},
        {"above the line", {{5, 1.6f, true}}, false, 0},
        {"just within 20", {{19.5f, 0.5f, true}}, false, 1},
        {"beyond 20", {{20.5f, 0.5f, true}}, false, 0},
        {"not killable", {{5, 0.5f, false}}, false, 0},
        {"not killable on the right, killable on the left", {{5, 0.5f, false}, {-5, 0.5f, true}}, false, -1},
        {"behind a crate", {{5, 0.5f, true}}, true, 0},
    };
    for (const Case& c : cases) {
        Den den;
        for (const Placed& p : c.characters) den.character(p.x, p.y, p.killable);
        // The crate is centred on the line halfway to the character, so it is met first. With
        // nobody on the left either, the bear stays put.
        if (c.obstacleOnTheRight) {
            GameObject& crate = den.scene.object("Crate", {2.5f, 0.5f}, "Props");
            den.scene.box(crate, {0.8f, 0.8f});
        }
        den.scene.steps(1);
        EXPECT_EQ(den.bear->MoveDir(), Vector2(c.moveX, 0)) << c.what;
        EXPECT_EQ(den.bear->SeeTarget(), c.moveX != 0) << c.what;
        EXPECT_FLOAT_EQ(den.anim().GetFloat("Speed"), c.moveX != 0 ? 1.0f : 0.0f) << c.what;
    }
}

TEST(Bear, StandsWithinOneUnitOfTheCharacterBoundIncludedAndWalksBeyond) {
    struct Case {
        float gap;
        bool walks;
    };
    // The gap runs from the bear at 0 to the character's centre, and its sign tells the side.
    for (Case c : {Case{0.9f, false}, Case{1.0f, false}, Case{1.3f, true}, Case{-1.0f, false}, Case{-1.3f, true}}) {
        Den den;
        den.character(c.gap, 0.5f, true, true);
        den.scene.steps(3);
        float x = den.body().position().x;
        if (c.walks) {
            EXPECT_NE(x, 0.0f) << "gap " << c.gap;
            // The product is positive only if both have the same sign, so one check serves both
            // sides: a gap of -1.3 needs a negative x.
            EXPECT_GT(x * c.gap, 0.0f) << "gap " << c.gap << ": walks toward the character";
        } else {
            // Compared exactly, because a standing bear must not creep at all.
            EXPECT_EQ(x, 0.0f) << "gap " << c.gap;
        }
    }
}

TEST(Bear, WalksUpToTheCharacterAtItsSpeedAndStops) {
    Den den;
    den.character(4, 0.5f, true, true);
    den.scene.steps(10);
    float speed = den.bear->moveSpeed;
    // Nine moves are expected of ten steps, with room for just over one move, so it does not
    // matter whether the bear already walks in the step in which it first sees the character.
    EXPECT_NEAR(den.body().position().x, speed * 0.02f * 9, speed * 0.02f * 1.01f) << "one step a physics step";
    den.scene.seconds(3);
    // The character is at 4, so one unit away is 3. The bear moves in whole steps of speed * 0.02
    // and may pass 3 by up to one of them.
    EXPECT_GE(den.body().position().x, 3.0f) << "stops at the first step within a unit";
    EXPECT_LE(den.body().position().x, 3.0f + speed * 0.02f);
}

// The kill is due 0.2 s after the character enters the reach. One step of 0.02 and then 0.16 make
// 0.18 s, still too early; another 0.1 makes 0.28 s, by when it must have happened.
TEST(Bear, KillsTheCharacterInItsReachAFifthOfASecondLaterEvenIfItDiesMeanwhile) {
    for (bool diesMeanwhile : {false, true}) {
        Den den;
        KillProbe& victim = *den.character(0.9f).GetComponent<KillProbe>();
        den.scene.steps(1);
        // The animator may already have used up the trigger by entering the state, so either one
        // proves that the attack began.
        EXPECT_TRUE(den.anim().IsInState("Attack") || den.anim().GetBool("Attack"));
        // The attack is under way by now, and the bear's death must not call it off.
        if (diesMeanwhile) den.bear->Kill();

        den.scene.seconds(0.16f);
        EXPECT_EQ(victim.kills, 0) << (diesMeanwhile ? "dead bear" : "live bear");
        den.scene.seconds(0.1f);
        EXPECT_EQ(victim.kills, 1) << (diesMeanwhile ? "dead bear" : "live bear");
        den.scene.seconds(1);
        EXPECT_EQ(victim.kills, 1) << "one entry, one kill";
    }
}

TEST(Bear, DiesOnceAndJumpsDeadOrAlive) {
    Den den;
    ParticleSystem& blood = *den.bear->blood;
    // Starts the body moving, so that the zero velocity below is the work of Kill.
    den.body().setVelocity({2, 1});
    den.bear->Kill();
    EXPECT_FALSE(den.bear->IsAlive());
    // No frame runs before the second kill, so an equal count then means that no new burst was
    // added.
    int burst = blood.particleCount();
    EXPECT_GT(burst, 0);
    EXPECT_TRUE(den.anim().GetBool("Die"));
    EXPECT_TRUE(den.body().isKinematic());
    EXPECT_EQ(den.body().velocity(), Vector2(0, 0));
    EXPECT_FALSE(den.bear->GetComponent<BoxCollider2D>()->enabled()) << "the body box goes";

    // Clears the trigger by hand; if the second Kill set it again, the check below would see it.
    den.anim().ResetTrigger("Die");
    den.bear->Kill();
    EXPECT_EQ(blood.particleCount(), burst) << "a second kill does nothing";
    EXPECT_FALSE(den.anim().GetBool("Die"));

    // The body is kinematic since the death, and Jump must still give it its upward speed.
    den.bear->Jump(6);
    EXPECT_EQ(den.body().velocity(), Vector2(0, 6));

    // This character comes only after the death, unlike one already in reach when the bear dies,
    // which is still killed.
    KillProbe& late = *den.character(0.9f).GetComponent<KillProbe>();
    den.scene.seconds(0.5f);
    EXPECT_EQ(late.kills, 0) << "a dead bear neither sees nor attacks";
}

TEST(Bear, KeepsItsBodyOnDeathWhenToldNotToFreeze) {
    Den den;
    // Has to be set before Kill, which freezes the body and switches off its box within the call.
    den.bear->disableCollisionOnDeath = false;
    den.bear->Kill();
    EXPECT_FALSE(den.body().isKinematic());
    EXPECT_TRUE(den.bear->gameObject().GetComponent<BoxCollider2D>()->enabled());
}

// A character that lands on the bear must not stand on its head: the reach
// covers the top of the body, so every way of meeting the bear is a kill.
TEST(Bear, ReachCoversItsHeadSoNothingPerchesOnIt) {
    struct Case {
        const char* what;
        float x, y;  // the character's centre; its box is 0.5 x 1
        bool killed;
    };
    // The box is 1 high, so a centre at 1.46 puts its lower edge at 0.96 and a centre at 2.6 puts
    // it at 2.1. The characters are kinematic and stay at these heights.
    const std::vector<Case> cases = {
        {"standing on its head", 0, 1.46f, true},
        {"on the edge of its head", 0.5f, 1.46f, true},
        {"beside it", 0.9f, 0.5f, true},
        {"hanging well above it", 0, 2.6f, false},
    };
    for (const Case& c : cases) {
        Den den;
        KillProbe& victim = *den.character(c.x, c.y, true, true).GetComponent<KillProbe>();
        // More than twice the 0.2 s an attack takes to kill, so a count of 0 means that no attack
        // began.
        den.scene.seconds(0.5f);
        EXPECT_EQ(victim.kills, c.killed ? 1 : 0) << c.what;
    }
}

TEST(Bear, StaysWhereItDiedThoughItSawTheCharacter) {
    Den den;
    den.character(4, 0.5f, true, true);
    // At 4 units the character is beyond the distance at which the bear stops, so the bear is on
    // its way when it is killed.
    den.scene.steps(2);
    ASSERT_TRUE(den.bear->SeeTarget());
    den.bear->Kill();
    float x = den.body().position().x;
    den.scene.seconds(1);
    EXPECT_EQ(den.body().position().x, x);
}

// Spikes kill the bear by its body: its reach, wider than the bear, brushing
// them must not (it bled a unit short of the spikes it walked to).
TEST(Bear, DiesOnSpikesItsBodyTouchesNotOnSpikesItsReachTouches) {
    struct Case {
        const char* what;
        float spikesX;  // the shipped spikes, 1.5 wide
        bool dies;
    };
    // Half of 1.5 is 0.75, so the spikes begin at x = 0.9 in the first case and at 0.45 in the
    // second. The edge of the body has to lie between the two. Nobody is in sight, so the bear
    // does not walk into them.
    for (Case c : {Case{"spikes under its reach only", 1.65f, false}, Case{"spikes under its body", 1.2f, true}}) {
        Den den;
        den.scene.prefab("prefabs/spikes.json", {c.spikesX, 0});
        den.scene.seconds(0.3f);
        EXPECT_EQ(den.bear->IsAlive(), !c.dies) << c.what;
    }
}

// A bear killed off the ground drops onto the ground under it and lies
// there (it hung dead under the spikes that killed it); on ground that
// moves, it rides along.
TEST(Bear, ItsBodyDropsToTheGroundUnderItAndRidesIt) {
    struct Case {
        const char* what;
        float startY;    // the bear's feet
        float rise;      // the floor's upward speed once the bear lies on it
        float restingY;  // where its feet end up
    };
    const std::vector<Case> cases = {
        {"killed in the air", 2.5f, 0, 0},
        {"killed standing on the floor", 0, 0, 0},
        {"lying on a floor that rises", 0, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HazardScene scene;
        GameObject& floor = scene.floor(0);
        GameObject& object = scene.prefab("prefabs/bear.json", {0.3f, c.startY});
        Bear& bear = *object.GetComponent<Bear>();
        bear.Kill();
        scene.seconds(1.5f);
        if (c.rise > 0) {
            // The floor gets its body only after the bear has come to rest on it. At 1 unit a
            // second for 1 s it rises from 0 to 1, the expected resting height; the last 0.2 s let
            // the bear settle.
            Rigidbody2D& lift = scene.body(floor, RigidbodyType2D::Kinematic);
            lift.setVelocity({0, c.rise});
            scene.seconds(1.0f);
            lift.setVelocity({0, 0});
            scene.seconds(0.2f);
        }
        Vector2 at = object.GetComponent<Rigidbody2D>()->position();
        EXPECT_NEAR(at.y, c.restingY, 0.05f);
        EXPECT_FLOAT_EQ(at.x, 0.3f) << "it drops straight down";
    }
}
