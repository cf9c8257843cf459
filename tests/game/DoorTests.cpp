/*
 * Builds doors from the shipped prefab in a fresh engine context and checks that the player's
 * entry sets "Open" on the animator, and that the sign's flip follows the side of x = 0 the door
 * stands on. The entries are direct calls to OnTriggerEnter2D, so no physics frame runs between a
 * call and its check.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "game/Door.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assets.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/presentation/SpriteRenderer.h"

using Tarnel::Door;

TEST(Door, OpensOnEveryEntryOfThePlayerOnly) {
    TestContext context;
    Prefab prefab{context.engine->assets().loadTemplate("prefabs/door.json")};
    GameObject& object = Instantiate(prefab, {0, 0, 0}, {0, 0, 0});
    Door& door = *object.GetComponent<Door>();
    Animator& anim = *door.anim;
    ASSERT_EQ(door.anim.get(), object.GetComponent<Animator>()) << "found on the door's own object";

    GameObject& prop = GameObject::Create("Falling Prop");
    prop.setTag("Solid");
    auto& propCollider = prop.AddComponent<BoxCollider2D>();
    GameObject& player = GameObject::Create("Character");
    player.setTag("Player");
    auto& playerCollider = player.AddComponent<BoxCollider2D>();

    door.OnTriggerEnter2D(propCollider);
    EXPECT_FALSE(anim.GetBool("Open"));
    door.OnTriggerEnter2D(playerCollider);
    EXPECT_TRUE(anim.GetBool("Open"));
    // Clearing the trigger by hand gives the second entry something to prove: "Open" would
    // otherwise still be true from the first one.
    anim.ResetTrigger("Open");
    door.OnTriggerEnter2D(playerCollider);
    EXPECT_TRUE(anim.GetBool("Open")) << "each entry sets the trigger again";
}

TEST(Door, SignPointsTowardTheDoorsSide) {
    struct Case {
        float x;
        bool flipped;
    };
    for (const Case& c : {Case{2.0f, false}, Case{-2.0f, true}}) {
        TestContext context;
        Prefab prefab{context.engine->assets().loadTemplate("prefabs/door.json")};
        GameObject& object = Instantiate(prefab, {c.x, -3, 0}, {0, 0, 0});
        Door& door = *object.GetComponent<Door>();
        ASSERT_NE(door.sign.get(), nullptr) << "the prefab names its sign";
        EXPECT_EQ(door.sign->flipX, c.flipped) << "door at x = " << c.x;
    }
}
