/*
 * Drops a box onto the shipped jump pad, once with a JumpProbe and once without, and watches the
 * pad's animator after each step. The probe throws itself upward when called, so it falls back and
 * enters the pad again.
 */
#include <gtest/gtest.h>

#include "HazardTestSupport.h"
#include "hazards/Jumper.h"
#include "platform/animation/Animator.h"

using Tarnel::Jumper;

TEST(Jumper, ThrowsJumpableThingsOnEveryEntryAndNothingElse) {
    for (bool jumpable : {true, false}) {
        HazardScene scene;
        scene.floor(0);
        GameObject& pad = scene.prefab("prefabs/jump_pad.json", {0, 0});
        Jumper& jumper = *pad.GetComponent<Jumper>();
        Animator& anim = *pad.GetComponent<Animator>();
        GameObject& thing = scene.object(jumpable ? "Jumpable" : "Crate", {0, 1.5f}, "Props");
        // Keeps the box upright through its bounces, so it lands flat.
        scene.body(thing).setFixedRotation(true);
        scene.box(thing, {0.3f, 0.3f});
        JumpProbe* probe = jumpable ? &thing.AddComponent<JumpProbe>() : nullptr;

        bool launched = false;
        size_t seen = 0;
        for (int i = 0; i < 200; ++i) {
            scene.steps(1);
            // A longer list means a new entry during this step, so the animation is checked right
            // then.
            if (probe && probe->forces.size() > seen) {
                seen = probe->forces.size();
                EXPECT_TRUE(anim.IsInState("Launch")) << "entry " << seen << " plays \"Jump\"";
            }
            launched = launched || anim.IsInState("Launch");
        }
        if (!jumpable) {
            EXPECT_FALSE(launched) << "a crate passes without the pad's animation";
            continue;
        }
        // Two throws are needed to show that the pad works again after the first.
        ASSERT_GE(probe->forces.size(), 2u) << "no cooldown: it lands back and is thrown again";
        for (float force : probe->forces) EXPECT_EQ(force, jumper.jumpForce);
    }
}
