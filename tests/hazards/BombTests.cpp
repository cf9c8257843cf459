/*
 * Drops the shipped bomb onto a floor and checks what sets it off and what its blast reaches. Weak
 * handles tell whether the bomb and the props still exist, probes count kills, and the effect it
 * leaves is found by the start of its name.
 */
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "hazards/Bomb.h"
#include "hazards/Destructable.h"
#include "hazards/DestructableSpikes.h"

using Tarnel::Bomb;

TEST(Bomb, ExplodesOnItsFirstSolidContactAndNotInTriggerAreas) {
    HazardScene scene;
    scene.floor(0);
    GameObject& zone = scene.object("Trigger Zone", {0, 2.5f}, "Default");
    scene.box(zone, {3, 1}, true);
    GameObject& bomb = scene.prefab("prefabs/bomb.json", {0, 4});
    Ref<GameObject> handle(bomb);

    // Through the trigger zone, not yet on the floor.
    scene.seconds(0.7f);
    // The handle is tested before the plain reference is used, since that reference would dangle
    // if the bomb had already gone.
    ASSERT_TRUE(handle);
    // The zone spans 2 to 3, so the bomb has to be below 1.72 here.
    ASSERT_LT(bomb.transform().position().y, 2.0f - 0.28f) << "the bomb has passed the zone";
    EXPECT_EQ(scene.countNamed("Explosion"), 0);

    scene.seconds(0.5f);
    EXPECT_FALSE(handle) << "the floor contact removes the bomb";
    ASSERT_EQ(scene.countNamed("Explosion"), 1);
    GameObject* effect = nullptr;
    forEachLoadedObject([&](GameObject& object) {
        // The count of one asserted above means there is a match, so the pointer is set when it is
        // read below.
        if (object.name().rfind("Explosion", 0) == 0) effect = &object;
        return effect != nullptr;
    });
    EXPECT_NEAR(effect->transform().position().y, 0.28f, 0.1f) << "the effect is left where the bomb hit";
    EXPECT_NEAR(effect->transform().position().x, 0.0f, 0.05f);
    EXPECT_TRUE(scene.errors().empty());
}

TEST(Bomb, KillsEveryKillableColliderInItsRadiusOnceEachAndNothingOutside) {
    HazardScene scene;
    scene.floor(0);
    // Bodiless boxes at the height where the bomb will hit the floor.
    auto standing = [&](const std::string& name, float x) -> GameObject& {
        GameObject& made = scene.object(name, {x, 0.3f});
        scene.box(made, {0.2f, 0.2f});
        return made;
    };
    // The nearest edge is 1.4 from the centre line, inside the radius of 2.
    KillProbe& near = standing("Near", 1.5f).AddComponent<KillProbe>();
    GameObject& twoBoxes = standing("Two Boxes", -1.2f);
    // A second box on the same object, also inside the circle, makes the one probe count two
    // kills.
    scene.box(twoBoxes, {0.2f, 0.2f}, false, {0, 0.3f});
    KillProbe& doubled = twoBoxes.AddComponent<KillProbe>();
    KillProbe& far = standing("Far", 2.6f).AddComponent<KillProbe>();  // nearest edge 2.5 away
    GameObject& crate = standing("Crate", 0.6f);
    crate.AddComponent<Tarnel::Destructable>();
    GameObject& spikes = standing("Spikes", -0.6f);
    spikes.AddComponent<Tarnel::DestructableSpikes>();
    Ref<GameObject> crateHandle(crate), spikesHandle(spikes);

    Ref<GameObject> bomb(scene.prefab("prefabs/bomb.json", {0, 0.6f}));
    // The distances above are chosen for a radius of 2, so a template with another value stops the
    // test here.
    ASSERT_FLOAT_EQ(bomb->GetComponent<Bomb>()->explosionRadius, 2.0f);
    scene.seconds(0.5f);
    ASSERT_FALSE(bomb);

    EXPECT_EQ(near.kills, 1);
    EXPECT_EQ(doubled.kills, 2) << "one kill per collider in the circle";
    EXPECT_EQ(far.kills, 0);
    EXPECT_FALSE(crateHandle) << "a destructible prop in the radius is removed";
    EXPECT_FALSE(spikesHandle) << "so are destructible spikes";
}
