/*
 * Checks when spikes kill, when landing makes them harmless and when they turn into scenery, by
 * dropping boxes in a fresh HazardScene and stepping it. KillProbe victims count the kills, while
 * LandingClock records the moment of first contact, from which the delayed freeze is timed.
 * dropSpikes builds the falling box that the landing tests share; the last test loads the shipped
 * template instead. Flags are set before the first step runs, so the whole fall happens under the
 * rule being tested.
 */
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "hazards/DestructableSpikes.h"
#include "hazards/Spikes.h"
#include "platform/core/Time.h"
#include "platform/physics/ContactListener.h"
#include "platform/presentation/SpriteRenderer.h"

using Tarnel::DestructableSpikes;
using Tarnel::Spikes;
using Mode = Tarnel::Spikes::Mode;

namespace {

const char* modeName(Mode mode) {
    switch (mode) {
        case Mode::Trigger: return "Trigger";
        case Mode::Collider: return "Collider";
        case Mode::Both: return "Both";
    }
    // Reached only by a value outside the three modes.
    return "?";
}

// Notes the time of its object's first solid contact.
class LandingClock : public Behaviour, public ContactListener {
public:
    void OnCollisionEnter2D(const Collision2D&) override {
        // Only the first contact counts; later ones, such as a bounce, must not move the time the
        // freeze is measured from.
        if (landedAt < 0) landedAt = Time::time();
    }
    // Negative means not landed yet.
    float landedAt = -1;
};

// A spiked box falling from 1.5 above a floor whose top is at 0.
struct FallingSpikes {
    Spikes* spikes = nullptr;
    LandingClock* clock = nullptr;
    Rigidbody2D* body = nullptr;
    BoxCollider2D* collider = nullptr;
};

// Builds the box but runs no step, so a caller can still move it or change its flags before it
// falls. The returned pointers refer to components in the scene and must not outlive it.
FallingSpikes dropSpikes(HazardScene& scene, Mode mode, bool deactivate, bool disable) {
    GameObject& object = scene.object("Falling Spikes", {0, 1.5f}, "Hazards");
    FallingSpikes made;
    made.body = &scene.body(object);
    // Keeps the box level, so it lands flat on its lower face.
    made.body->setFixedRotation(true);
    made.collider = &scene.box(object, {0.8f, 0.4f});
    made.spikes = &object.AddComponent<Spikes>();
    made.spikes->mode = mode;
    made.spikes->deactivateOnGround = deactivate;
    made.spikes->disableCollisionOnGround = disable;
    made.clock = &object.AddComponent<LandingClock>();
    return made;
}

}  // namespace

TEST(Spikes, EachModeKillsOnlyByTheContactItNames) {
    struct Case {
        Mode mode;
        bool triggerCollider;
        int kills;
    };
    // A single mode kills only through its own kind of collider, and Both kills through either
    // kind.
    const Case cases[] = {
        {Mode::Trigger, true, 1},   {Mode::Trigger, false, 0}, {Mode::Collider, true, 0},
        {Mode::Collider, false, 1}, {Mode::Both, true, 1},     {Mode::Both, false, 1},
    };
    for (const Case& c : cases) {
        HazardScene scene;
        // The floor lies below the bed, so a victim that falls through a trigger bed comes to rest
        // clear of it, while a solid bed stops it on top.
        scene.floor(-1);
        GameObject& bed = scene.object("Spikes", {0, 0}, "Hazards");
        scene.box(bed, {2, 0.4f}, c.triggerCollider);
        bed.AddComponent<Spikes>().mode = c.mode;
        KillProbe& victim = scene.victim("Victim", {0, 1.5f});

        scene.seconds(1.5f);
        // The count is exact: a kill repeated while the contact lasts would fail here too.
        EXPECT_EQ(victim.kills, c.kills) << modeName(c.mode)
                                         << (c.triggerCollider ? " with a trigger" : " with a solid box");
    }
}

TEST(Spikes, LandingRuleDeactivatesOnFloorOnlyAndFreezesASecondLater) {
    struct Case {
        const char* groundTag;
        bool deactivate;
        bool disable;
        bool staysArmed;
        bool freezes;
    };
    const Case cases[] = {
        {"Floor", true, true, false, true},
        {"Floor", true, false, false, false},
        {"Floor", false, true, true, false},    // the freeze alone does nothing
        {"Untagged", true, true, true, false},  // a crate is not the floor
    };
    for (const Case& c : cases) {
        HazardScene scene;
        scene.floor(0, c.groundTag);
        // Trigger mode kills nothing by solid contact but still lands.
        FallingSpikes drop = dropSpikes(scene, Mode::Trigger, c.deactivate, c.disable);
        std::string label =
            std::string(c.groundTag) + (c.deactivate ? " deactivate" : "") + (c.disable ? " disable" : "");

        // Waits at most 200 steps, four seconds, for the landing. The assertion matters because
        // with landedAt still at -1 the timed loops below would end at once and check a box in
        // mid-air.
        ASSERT_TRUE([&] {
            for (int i = 0; i < 200 && drop.clock->landedAt < 0; ++i) scene.steps();
            return drop.clock->landedAt >= 0;
        }()) << label;
        // Read without another step, so the spikes must already be harmless in the step in which
        // they touch the floor.
        EXPECT_EQ(drop.spikes->isActive(), c.staysArmed) << label;

        while (Time::time() < drop.clock->landedAt + 0.9f) scene.steps();
        EXPECT_TRUE(drop.collider->enabled()) << label << ": not frozen before the second is up";
        EXPECT_FALSE(drop.body->isKinematic()) << label;

        while (Time::time() < drop.clock->landedAt + 1.1f) scene.steps();
        // The checks at 0.9 and 1.1 seconds after landing bracket the one-second delay.
        EXPECT_EQ(!drop.collider->enabled(), c.freezes) << label;
        EXPECT_EQ(drop.body->isKinematic(), c.freezes) << label;
        if (c.freezes) {
            EXPECT_EQ(drop.body->velocity(), Vector2(0, 0));
            EXPECT_EQ(drop.body->angularVelocity(), 0.0f);
            // A kinematic body no longer falls, so although its collider is off it must not sink
            // through the floor.
            Vector2 frozenAt = drop.body->position();
            scene.seconds(0.5f);
            EXPECT_EQ(drop.body->position(), frozenAt) << "scenery stays where it froze";
        }
        EXPECT_TRUE(scene.errors().empty()) << label;
    }
}

TEST(Spikes, OneFloorContactCanKillAndDeactivate) {
    HazardScene scene;
    GameObject& floor = scene.floor(0);
    // Makes the floor itself killable, so that a single contact is both a kill and a landing.
    KillProbe& underneath = floor.AddComponent<KillProbe>();
    FallingSpikes drop = dropSpikes(scene, Mode::Collider, true, false);
    scene.seconds(1);
    EXPECT_EQ(underneath.kills, 1) << "the kill comes before the landing test";
    EXPECT_FALSE(drop.spikes->isActive());
}

TEST(Spikes, DeactivatedSpikesKillNothingAfterwards) {
    for (bool deactivate : {true, false}) {
        HazardScene scene;
        scene.floor(0);
        // The collision is left on after landing, so the victim really does touch the landed
        // spikes, and zero kills can only come from their being inactive.
        FallingSpikes drop = dropSpikes(scene, Mode::Both, deactivate, false);
        scene.seconds(1);
        ASSERT_EQ(drop.spikes->isActive(), !deactivate);

        // Dropped from the same point as the spikes, straight onto them.
        KillProbe& victim = scene.victim("Victim", {0, 1.5f});
        scene.seconds(1);
        EXPECT_EQ(victim.kills, deactivate ? 0 : 1) << (deactivate ? "landed spikes" : "armed spikes");
    }
}

TEST(DestructableSpikes, KeepTheSpikesRulesAndAreRemovedByOtherSpikes) {
    HazardScene scene;
    scene.floor(0);
    GameObject& target = scene.object("Destructible Spikes", {0, 0.2f}, "Hazards");
    scene.box(target, {2, 0.4f});
    DestructableSpikes& destructible = target.AddComponent<DestructableSpikes>();
    destructible.mode = Mode::Collider;
    // Turns false once the object is destroyed, which a plain reference could not show.
    Ref<GameObject> handle(target);

    // Lands on the left of the target, covering x from -0.9 to -0.5, which leaves the right side
    // free for the falling spikes.
    KillProbe& victim = scene.victim("Victim", {-0.7f, 1.2f});
    scene.seconds(1);
    EXPECT_EQ(victim.kills, 1) << "they kill like any spikes";
    EXPECT_TRUE(handle);

    // Deactivation is off, so these spikes are still armed when they hit the target.
    FallingSpikes drop = dropSpikes(scene, Mode::Collider, false, false);
    // Moved before any step runs. The box now spans x from 0.1 to 0.9, over the target but clear
    // of the victim.
    drop.body->transform().setPosition({0.5f, 1.5f});
    scene.seconds(1);
    EXPECT_FALSE(handle) << "armed spikes landing on them remove them";
}

TEST(Spikes, TheShippedFallingSpikesTurnDullOnceHarmless) {
    HazardScene scene;
    scene.floor(0);
    GameObject& spikes = scene.prefab("prefabs/falling_spikes.json", {0, 1});
    SpriteRenderer& sprite = *spikes.GetComponent<SpriteRenderer>();
    // Without a white start, the later check for another colour would prove nothing.
    ASSERT_EQ(sprite.color, Color::white());
    // Long enough for the fall and for the one-second delay before the collider goes off.
    scene.seconds(1.6f);
    ASSERT_FALSE(spikes.GetComponent<Spikes>()->isActive());
    EXPECT_NE(sprite.color, Color::white()) << "scenery must not look deadly";
    EXPECT_FALSE(spikes.GetComponent<BoxCollider2D>()->enabled()) << "and lets the character through";
}
