/*
 * Puts boxes under the shipped guillotine and checks when it lets go of its blade and whether the
 * blade kills. A held blade is a kinematic body; release makes it non-kinematic, gives it a
 * downward velocity and ends the active state. The width is set before the first step, since a
 * single step decides the outcome.
 */
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "hazards/Guilhotina.h"
#include "hazards/Spikes.h"

using Tarnel::Guilhotina;

namespace {

// The shipped guillotine 5 above the origin, its blade held up.
struct Scaffold {
    HazardScene scene;
    Guilhotina* guillotine = nullptr;

    Scaffold() {
        Physics2D::setGravity({0, 0});
        guillotine = scene.prefab("prefabs/guillotine.json", {0, 5}).GetComponent<Guilhotina>();
    }
    Rigidbody2D& knife() { return *guillotine->knife; }
    GameObject& passer(Vector2 at, const std::string& layer = "Player") {
        GameObject& made = scene.object("Passer", at, layer);
        scene.box(made, {0.2f, 0.2f});
        return made;
    }
};

}  // namespace

TEST(Guilhotina, DropsTheBladeWhenEitherRayIsCrossedAndNotBetweenThem) {
    struct Case {
        const char* what;
        float width;
        Vector2 at;
        const char* layer;
        bool releases;
    };
    // The rays hang at half the width to either side, so a width of 1 puts them at -0.5 and 0.5.
    // The boxes are 0.2 wide: one at 0 ends at 0.1 and misses both, and with width 0 a box at 0.3
    // starts at 0.2 and misses too. The low box has its top at -15.2, which is 20.2 below the
    // guillotine.
    const Case cases[] = {
        {"under the left ray", 1, {-0.5f, 0}, "Player", true},
        {"under the right ray", 1, {0.5f, 0}, "Player", true},
        {"between the rays", 1, {0, 0}, "Player", false},
        {"width 0: both rays at its own x", 0, {0, 0}, "Player", true},
        {"width 0, off its x", 0, {0.3f, 0}, "Player", false},
        {"on a layer it does not watch", 1, {-0.5f, 0}, "Default", false},
        {"more than 20 below", 1, {-0.5f, 5 - 20.3f}, "Player", false},
        {"a prop", 1, {0.5f, -10}, "Props", true},
    };
    for (const Case& c : cases) {
        Scaffold scaffold;
        scaffold.guillotine->width = c.width;
        scaffold.passer(c.at, c.layer);
        ASSERT_TRUE(scaffold.knife().isKinematic());
        scaffold.scene.steps(1);
        EXPECT_EQ(!scaffold.knife().isKinematic(), c.releases) << c.what;
        EXPECT_EQ(scaffold.guillotine->isActive(), !c.releases) << c.what;
        if (c.releases) {
            // Gravity is off, so the step adds nothing to the release speed.
            EXPECT_EQ(scaffold.knife().velocity(), Vector2(0, -scaffold.guillotine->downSpeed)) << c.what;
        }
    }
}

TEST(Guilhotina, ReleasesOnlyOnce) {
    Scaffold scaffold;
    GameObject& passer = scaffold.passer({-0.5f, 0});
    scaffold.scene.steps(1);
    ASSERT_FALSE(scaffold.guillotine->isActive());

    // Held up again by hand: nothing under it may drop it a second time.
    scaffold.knife().setIsKinematic(true);
    scaffold.knife().setVelocity({0, 0});
    // Moves the box under the other ray, so that a guillotine still watching would have a fresh
    // crossing to react to.
    passer.transform().setPosition({0.5f, 0});
    scaffold.scene.steps(5);
    EXPECT_TRUE(scaffold.knife().isKinematic());
}

TEST(Guilhotina, TheShippedBladeKillsWhatItFallsOn) {
    HazardScene scene;
    scene.floor(0);
    scene.prefab("prefabs/guillotine.json", {0, 2.2f});
    // The 0.4 box is centred 0.2 up, so it already rests on the floor when the scene starts.
    KillProbe& victim = scene.victim("Victim", {0.4f, 0.2f}, "Player");  // under the right ray
    scene.seconds(1);
    EXPECT_EQ(victim.kills, 1);
}
