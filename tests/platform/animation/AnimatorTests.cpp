/*
 * Runs the Animator on real controllers, setting parameters and advancing frames, then reads the
 * state name and the values the clips write. FadeOverlay gives it a coloured probe to tint and
 * Character gives it a child object to move, so both kinds of output can be inspected without
 * drawing. Parameters keep their values between frames, except that a transition consumes its
 * trigger, so the order of the set calls decides the path through the states. Time is counted in
 * frames, 30 of them to half a second. The remaining tests cover controllers and parameter names
 * that must be refused.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/animation/Animator.h"
#include "platform/core/DataFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tinted.h"

namespace {

// Stands in for a sprite or widget: something coloured.
class TintProbe : public Component, public Tinted {
public:
    // Starts fully transparent, the same alpha as the overlay's "Clear" state.
    Color color{0, 0, 0, 0};
    Color tint() const override { return color; }
    void setTint(Color value) override { color = value; }
};

// An object with a probe and an animator running the shipped fade controller.
struct FadeOverlay {
    // The context is not used, but asking for it means no overlay can be built before a
    // TestContext exists.
    explicit FadeOverlay(TestContext&) {
        GameObject& object = GameObject::Create("Fade");
        tint = &object.AddComponent<TintProbe>();
        animator = &object.AddComponent<Animator>();
        animator->setController("animations/fade.json");
    }
    float alpha() const { return tint->color.a; }
    TintProbe* tint;
    Animator* animator;
};

// A root with the animator and a child that its clips move, mirroring a character whose picture is
// separate from its body.
struct Character {
    explicit Character(TestContext&) {
        GameObject& root = GameObject::Create("Player");
        GameObject& child = GameObject::Create("Visual");
        child.transform().SetParent(&root.transform());
        // The offset and scale differ from the defaults and are set before the controller. They
        // are the rest placement that the clip test measures against.
        child.transform().setLocalPosition({0, 0.5f, 0});
        child.transform().setLocalScale({2, 2, 1});
        visual = &child.transform();
        animator = &root.AddComponent<Animator>();
        animator->setController("animations/character.json");
    }
    Transform* visual;
    Animator* animator;
};

}  // namespace

TEST(Animator, FadeCoversTheScreenHalfASecondAfterFadeOut) {
    TestContext context;
    FadeOverlay fade(context);
    context.run(1);
    EXPECT_EQ(fade.animator->currentStateName(), "Clear");
    EXPECT_FLOAT_EQ(fade.alpha(), 0);

    // A trigger reset before the animator sees it does nothing.
    fade.animator->SetTrigger("FadeOut");
    // A trigger that has been set but not yet consumed reads as true.
    EXPECT_TRUE(fade.animator->GetBool("FadeOut"));
    fade.animator->ResetTrigger("FadeOut");
    context.run(5);
    EXPECT_EQ(fade.animator->currentStateName(), "Clear");
    EXPECT_FLOAT_EQ(fade.alpha(), 0);

    fade.animator->SetTrigger("FadeOut");
    // Fifteen frames are half of the fade. The alpha expected there is 0.125, the cube of one
    // half, where an even fade would already give 0.5.
    context.run(15);
    EXPECT_EQ(fade.animator->currentStateName(), "FadingOut");
    EXPECT_FALSE(fade.animator->GetBool("FadeOut")) << "the transition consumes its trigger";
    // Halfway the stage still shows through (the beat to see what happened)...
    EXPECT_NEAR(fade.alpha(), 0.125f, 1e-3f);
    context.run(15);
    // ...and it is covered at half a second.
    EXPECT_NEAR(fade.alpha(), 1, 1e-3f);
    // The clip has reached its end; one more frame lets the state change to "Covered".
    context.run(1);
    EXPECT_EQ(fade.animator->currentStateName(), "Covered");
    EXPECT_FLOAT_EQ(fade.alpha(), 1);
    context.runSeconds(2);
    EXPECT_FLOAT_EQ(fade.alpha(), 1) << "the screen stays covered";

    // Clearing both triggers first makes sure that no earlier request is still pending when the
    // new one is set.
    fade.animator->ResetTrigger("FadeIn");
    fade.animator->ResetTrigger("FadeOut");
    fade.animator->SetTrigger("FadeIn");
    context.run(30);
    EXPECT_NEAR(fade.alpha(), 0, 1e-3f);
    context.run(1);
    EXPECT_EQ(fade.animator->currentStateName(), "Clear");
}

TEST(Animator, FadeInHalfwayThroughAFadeOutTurnsBack) {
    TestContext context;
    FadeOverlay fade(context);
    fade.animator->SetTrigger("FadeOut");
    // Ten of the fade's 30 frames, so the overlay is still in "FadingOut" when the opposite
    // trigger arrives.
    context.run(10);
    fade.animator->SetTrigger("FadeIn");
    context.run(1);
    // The turn back happens on the next frame and does not wait for the running clip to finish.
    EXPECT_EQ(fade.animator->currentStateName(), "FadingIn");
    // The fade in still needs its full 30 frames, after which alpha is exactly 0.
    context.run(30);
    EXPECT_EQ(fade.animator->currentStateName(), "Clear");
    EXPECT_FLOAT_EQ(fade.alpha(), 0);
}

TEST(Animator, CharacterFollowsGroundedMoveSpeedAndDie) {
    TestContext context;
    Character player(context);
    context.run(1);
    EXPECT_EQ(player.animator->currentStateName(), "Hang");

    struct Step {
        const char* set;
        float value;
        const char* expectedState;
    };
    // A row changes one parameter and the others keep their values, so the order of rows matters.
    // "Grounded" leads straight to "Run" because MoveSpeed is still 8 from the row before. Speeds
    // 0.2 and 0.6 lie on either side of the switch between "Idle" and "Run".
    const Step steps[] = {
        {"MoveSpeed", 8, "Hang"},  // speed alone does not land the character
        {"Grounded", 1, "Run"},   {"MoveSpeed", 0.2f, "Idle"}, {"MoveSpeed", 0.6f, "Run"},
        {"Grounded", 0, "Air"},   {"Grounded", 1, "Run"},      {"Finished", 1, "Celebrate"},
    };
    for (const Step& step : steps) {
        // MoveSpeed is the only float in the table; the others are booleans, with 1 for true and 0
        // for false.
        if (std::string(step.set) == "MoveSpeed") {
            player.animator->SetFloat(step.set, step.value);
        } else {
            player.animator->SetBool(step.set, step.value != 0);
        }
        context.run(2);
        EXPECT_EQ(player.animator->currentStateName(), step.expectedState) << step.set << " = " << step.value;
    }
    // Neither reading nor passing a transition resets a float or a boolean, unlike a trigger.
    EXPECT_FLOAT_EQ(player.animator->GetFloat("MoveSpeed"), 0.6f);
    EXPECT_TRUE(player.animator->GetBool("Finished"));

    // Death comes from any state, even after the win.
    player.animator->SetTrigger("Die");
    context.run(1);
    EXPECT_EQ(player.animator->currentStateName(), "Dead");
    EXPECT_FALSE(player.animator->GetBool("Die"));
}

TEST(Animator, ClipsMoveTheVisualRelativeToItsRestPlacement) {
    TestContext context;
    Character player(context);
    player.animator->SetBool("Grounded", true);
    player.animator->SetFloat("MoveSpeed", 5);
    context.run(1);
    // Both start outside the possible range, so the first frame replaces them.
    float lowest = 10;
    float highest = -10;
    for (int frame = 0; frame < 40; ++frame) {
        context.run(1);
        lowest = std::min(lowest, player.visual->localPosition().y);
        highest = std::max(highest, player.visual->localPosition().y);
    }
    // The lowest point is the rest height of 0.5, and the highest lies 0.05 to 0.15 above it. A
    // clip that wrote absolute heights would lose the 0.5.
    EXPECT_NEAR(lowest, 0.5f, 0.02f) << "the run bobs up from where the designer put the visual";
    EXPECT_GT(highest, 0.55f);
    EXPECT_LT(highest, 0.65f);
    // The rest scale is 2, so a factor near 1 leaves it near 2, while writing the clip's value
    // directly would give about 1.
    EXPECT_GT(player.visual->localScale().x, 1.5f) << "scale is a factor on the rest scale";

    // Another component owns the facing (rotation about y); death turns z only.
    player.visual->setLocalEulerAngles({0, 90, 0});
    player.animator->SetTrigger("Die");
    context.runSeconds(1);
    Vector3 rotation = player.visual->localEulerAngles();
    EXPECT_FLOAT_EQ(rotation.y, 90);
    EXPECT_NEAR(rotation.z, 90, 1e-3f);
}

TEST(Animator, DoorFromSceneFileOpensOnceOnOpen) {
    TestContext context;
    context.engine->scenes().loadFileNow(TestContext::fixture("animation/door_scene.json"));
    GameObject* door = GameObject::FindWithTag("Door");
    ASSERT_NE(door, nullptr);
    auto* animator = door->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The clips move the door's first child, so reordering the children in the fixture would break
    // this test.
    Transform& leaf = door->transform().GetChild(0);
    // A few frames without a trigger show that the door does not open by itself.
    context.run(3);
    EXPECT_EQ(animator->currentStateName(), "Closed");
    EXPECT_FLOAT_EQ(leaf.localScale().x, 1);

    animator->SetTrigger("Open");
    context.runSeconds(1);
    EXPECT_EQ(animator->currentStateName(), "Open");
    EXPECT_LT(leaf.localScale().x, 0.2f);
    EXPECT_LT(leaf.localPosition().x, -0.3f);
    // The clip changes x only, so the height from the scene file must come through unchanged.
    EXPECT_FLOAT_EQ(leaf.localPosition().y, 0.8f);

    // Each entry of the character sets the trigger again; the door stays open.
    animator->SetTrigger("Open");
    context.runSeconds(1);
    EXPECT_EQ(animator->currentStateName(), "Open");
}

// The load must fail as a whole: the error names the controller file and the state at fault, and
// the scene that was active stays active.
TEST(Animator, SceneWithBrokenControllerIsRejectedNamingTheFile) {
    TestContext context;
    try {
        context.engine->scenes().loadFileNow(TestContext::fixture("animation/broken_controller_scene.json"));
        FAIL() << "the scene loaded";
    } catch (const std::exception& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("broken_controller.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Opened"), std::string::npos) << message;
    }
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Empty");
}

TEST(AnimatorController, RejectsInconsistentControllers) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Mostly small controllers with a single mistake, paired with a word the message must contain.
    // For a float tested with "equals", that word is an operator that would fit, "greater"; a
    // trigger condition takes no operator at all.
    const Case cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "twice"},
        {R"({"states": [{"name": "A", "clip": "missing"}]})", "missing"},
        {R"({"states": [{"name": "A"}], "bogus": 1})", "bogus"},
        {R"({"clips": {"c": {"curves": [{"property": "wobble", "keys": [[0, 1]]}]}}, "states": [{"name": "A", "clip": "c"}]})",
         "wobble"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Nope"}]}]})",
         "Nope"},
        {R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "S", "equals": 1}]}]})",
         "greater"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "equals": true}]}]})",
         "no operator"},
        {R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "A"}]})", "vector"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "B"},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::parse(Json::parse(c.json), "test");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const FieldError& error) {
            EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
        }
    }
}

TEST(Animator, UnknownParameterIsReportedOnceAndIgnored) {
    TestContext context;
    FadeOverlay fade(context);
    // Names are case-sensitive, so "Fadeout" is not the controller's "FadeOut". Three attempts
    // must produce one log line, or a call made in each frame would flood the log.
    for (int i = 0; i < 3; ++i) fade.animator->SetTrigger("Fadeout");
    fade.animator->SetFloat("FadeIn", 1);  // wrong type
    context.run(2);
    // FadeIn is a trigger, so setting it as a float must neither fire it nor change the state.
    EXPECT_EQ(fade.animator->currentStateName(), "Clear");
    EXPECT_EQ(context.engine->log().count("parameter 'Fadeout' does not exist"), 1u);
    EXPECT_EQ(context.engine->log().count("parameter 'FadeIn' has another type"), 1u);
}
