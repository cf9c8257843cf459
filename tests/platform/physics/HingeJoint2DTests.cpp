/*
 * Exercises hinges between 2D bodies and between a body and the world. A hinge without a connected
 * body pins its object to a world point, while one whose connected body was destroyed stops
 * acting, and the tests keep these two states apart. Another theme is when the connected anchor is
 * worked out: on adding the hinge and on connecting a body, as long as automatic configuration is
 * on. Most tests place the objects first, then add and connect the hinge, step the scene, and
 * compare positions or isActing.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "platform/core/Assets.h"

namespace {
constexpr float tolerance = 1e-3f;

// Builds a chain the way the rope does: each link is instantiated at its
// place, its hinge gets the previous body, then automatic configuration of
// the connected anchor goes off.
std::vector<GameObject*> buildChain(PhysicsTestScene& scene, Rigidbody2D* anchor, Vector2 from, Vector2 step,
                                    int links) {
    Prefab link{scene.engine().assets().loadTemplate(TestContext::fixture("physics/chain_link.json"))};
    GameObject& rope = GameObject::Create("Rope");
    std::vector<GameObject*> chain;
    Rigidbody2D* previous = anchor;
    for (int i = 0; i < links; ++i) {
        Vector2 at = from + step * static_cast<float>(i);
        // Placed before its hinge is connected, because connecting works out the connected anchor
        // from where the two bodies are at that moment.
        GameObject& made = Instantiate(link, {at.x, at.y, 0}, {}, &rope.transform());
        auto* hinge = made.GetComponent<HingeJoint2D>();
        // For the first link previous is the caller's anchor; null leaves that link pinned to the
        // world. Connecting must come before the next line, which freezes the anchor just worked
        // out.
        hinge->setConnectedBody(previous);
        hinge->setAutoConfigureConnectedAnchor(false);
        previous = made.GetComponent<Rigidbody2D>();
        chain.push_back(&made);
    }
    return chain;
}
}  // namespace

TEST(HingeJoint2D, AChainBuiltLikeARopeHangsFromABodilessPinWithoutDrift) {
    PhysicsTestScene scene;
    // Twenty links spaced 0.25 apart run straight down from y = 5 to 5 - 19 * 0.25 = 0.25, so the
    // chain starts in its hanging position and any movement is drift.
    auto chain = buildChain(scene, nullptr, {0, 5}, {0, -0.25f}, 20);
    // The gap between a link's top and the bottom of the link above it.
    auto widestGap = [&] {
        float widest = 0;
        for (size_t i = 1; i < chain.size(); ++i) {
            // Links are 0.25 apart, so their ends lie 0.125 from the centre. Going through the
            // transforms keeps the gap right when links turn.
            Vector3 top = chain[i]->transform().TransformPoint({0, 0.125f, 0});
            Vector3 bottom = chain[i - 1]->transform().TransformPoint({0, -0.125f, 0});
            widest = std::max(widest, Vector3::Distance(top, bottom));
        }
        return widest;
    };
    float widest = 0;
    float firstLinkMoved = 0;
    std::vector<Vector3> halfway;
    for (int step = 0; step < 500; ++step) {
        scene.steps(1);
        // After step index 249, 250 steps have run; the other 250 at 0.02 s are the last 5 seconds
        // compared below.
        if (step == 249)
            for (GameObject* link : chain) halfway.push_back(link->transform().position());
        // Tracked over the whole run, so a gap that opens for a moment and closes again still
        // fails the test.
        widest = std::max(widest, widestGap());
        firstLinkMoved = std::max(firstLinkMoved, Vector3::Distance(chain[0]->transform().position(), {0, 5, 0}));
    }
    EXPECT_LT(widest, 0.02f) << "the links hold together";
    EXPECT_LT(firstLinkMoved, 0.002f) << "the first link stays where it was made";
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_NEAR(chain[i]->transform().position().x, 0, 1e-4f) << "link " << i;
        EXPECT_NEAR(chain[i]->transform().position().y, 5 - 0.25f * static_cast<float>(i), 0.03f) << "link " << i;
        EXPECT_LT(Vector3::Distance(chain[i]->transform().position(), halfway[i]), 0.01f)
            << "link " << i << " is still over the last 5 seconds";
    }
    // One joint for each link, the first link's pin to the world included.
    EXPECT_EQ(scene.world().jointCount(), 20);
}

TEST(HingeJoint2D, AutomaticConfigurationFollowsThePlacementOnlyWhenAddedOrConnected) {
    PhysicsTestScene scene;
    GameObject& base = scene.object("Base", {2, 0});
    Rigidbody2D& baseBody = scene.body(base, RigidbodyType2D::Static);
    // The turned base makes a world point and the same point in the base's frame differ by more
    // than a shift, so a conversion that ignored rotation would fail.
    base.transform().setRotation(90);
    GameObject& swing = scene.object("Swing", {1, 3});
    scene.body(swing);

    // Added without a connected body: the anchor's world point.
    auto& hinge = swing.AddComponent<HingeJoint2D>();
    EXPECT_EQ(hinge.connectedAnchor(), (Vector2{1, 3}));
    hinge.setAnchor({0, 1});
    EXPECT_EQ(hinge.connectedAnchor(), (Vector2{1, 3})) << "a new anchor alone does not reconfigure";

    // Setting the connected body: the same point in that body's frame.
    hinge.setConnectedBody(&baseBody);
    // The anchor (0, 1) on the swing at (1, 3) is the world point (1, 4). Seen from the base at
    // (2, 0) that is (-1, 4), and undoing the 90 degree turn gives (4, 1).
    Vector2 expected = base.transform().InverseTransformPoint({1, 4, 0}).xy();
    EXPECT_NEAR(hinge.connectedAnchor().x, expected.x, tolerance);
    EXPECT_NEAR(hinge.connectedAnchor().y, expected.y, tolerance);

    // Switched off: the value stays, even when the body changes again.
    hinge.setAutoConfigureConnectedAnchor(false);
    // Moved so that working the anchor out again would give another value; without the move an
    // unwanted update could pass unnoticed.
    swing.transform().setPosition({-4, 0, 0});
    hinge.setConnectedBody(nullptr);
    EXPECT_NEAR(hinge.connectedAnchor().x, expected.x, tolerance);
    EXPECT_NEAR(hinge.connectedAnchor().y, expected.y, tolerance);
}

TEST(HingeJoint2D, AnAutomaticallyConfiguredHingeHoldsBothBodiesWhereTheyAre) {
    PhysicsTestScene scene;
    GameObject& pin = scene.object("Pin", {0, 5});
    Rigidbody2D& pinBody = scene.body(pin, RigidbodyType2D::Kinematic);
    GameObject& weight = scene.dynamicCircle("Weight", {0, 3}, 0.3f);
    auto& hinge = weight.AddComponent<HingeJoint2D>();
    // Connecting takes over the present distance: the weight's own centre is matched with a point
    // 2 below the pin, so the weight is not pulled up to it.
    hinge.setConnectedBody(&pinBody);
    scene.seconds(2.0f);
    EXPECT_NEAR(weight.transform().position().y, 3, 0.01f);
    EXPECT_NEAR(weight.transform().position().x, 0, 0.01f);
}

TEST(HingeJoint2D, AHingeWhoseConnectedBodyIsDestroyedLetsItsObjectFall) {
    PhysicsTestScene scene;
    GameObject& holder = scene.object("Holder", {0, 5});
    Rigidbody2D& holderBody = scene.body(holder, RigidbodyType2D::Static);
    GameObject& weight = scene.dynamicCircle("Weight", {0, 4}, 0.3f);
    auto& hinge = weight.AddComponent<HingeJoint2D>();
    hinge.setConnectedBody(&holderBody);
    scene.seconds(1.0f);
    ASSERT_NEAR(weight.transform().position().y, 4, 0.01f);
    ASSERT_TRUE(hinge.isActing());

    Destroy(holder);
    scene.steps(1);
    EXPECT_FALSE(hinge.isActing());
    // A null connected body also describes a hinge pinned to the world, so isActing is what tells
    // the two apart here.
    EXPECT_EQ(hinge.connectedBody(), nullptr);
    scene.seconds(1.0f);
    EXPECT_LT(weight.transform().position().y, 0) << "falls freely, not pinned to the world";

    // Coming back into the world does not revive it as a world pin either.
    weight.SetActive(false);
    weight.SetActive(true);
    EXPECT_FALSE(hinge.isActing());
    // Losing the connected body is a normal course of events and must not be reported as a
    // configuration error.
    EXPECT_TRUE(scene.errors().empty());
}

TEST(HingeJoint2D, TheHingeOnAnAnchorStopsWhenItsLinkIsDestroyed) {
    // The rope's last link holds a prop with a hinge on the prop; cutting
    // destroys the link and the prop must drop.
    PhysicsTestScene scene;
    auto chain = buildChain(scene, nullptr, {0, 5}, {0, -0.25f}, 4);
    GameObject& prop = scene.dynamicCircle("Prop", {0, 4}, 0.2f);
    auto& hinge = prop.AddComponent<HingeJoint2D>();
    hinge.setConnectedBody(chain.back()->GetComponent<Rigidbody2D>());
    scene.seconds(1.0f);
    // Measured instead of assumed, because the prop hangs from a chain that may give a little; the
    // fall is then judged against this height.
    float held = prop.transform().position().y;
    EXPECT_GT(held, 3.5f);
    // The parent is the rope object that buildChain made, so this destroys the four links
    // together, the one holding the prop among them.
    Destroy(chain.back()->parent());
    scene.seconds(1.0f);
    EXPECT_LT(prop.transform().position().y, held - 3);
}

TEST(HingeJoint2D, AHingeWaitsWhileItsConnectedBodyIsInactive) {
    PhysicsTestScene scene;
    GameObject& holder = scene.object("Holder", {0, 5});
    Rigidbody2D& holderBody = scene.body(holder, RigidbodyType2D::Kinematic);
    GameObject& weight = scene.dynamicCircle("Weight", {0, 4}, 0.3f);
    auto& hinge = weight.AddComponent<HingeJoint2D>();
    hinge.setConnectedBody(&holderBody);
    holder.SetActive(false);
    // Checked before any step runs: the hinge lets go as soon as the holder is switched off.
    // Unlike a destroyed body, an inactive one stays connected, so the hinge acts again at once
    // when the holder returns.
    EXPECT_FALSE(hinge.isActing());
    scene.steps(5);
    float dropped = weight.transform().position().y;
    EXPECT_LT(dropped, 4);
    holder.SetActive(true);
    EXPECT_TRUE(hinge.isActing());
}

TEST(HingeJoint2D, SeveralHingesOnOneObjectAllHold) {
    PhysicsTestScene scene;
    GameObject& bar = scene.object("Bar", {0, 0});
    scene.body(bar);
    scene.box(bar, {4, 0.2f});
    auto& left = bar.AddComponent<HingeJoint2D>();
    left.setAnchor({-2, 0});
    auto& right = bar.AddComponent<HingeJoint2D>();
    right.setAnchor({2, 0});
    scene.seconds(2.0f);
    EXPECT_NEAR(bar.transform().position().y, 0, 0.01f);
    EXPECT_NEAR(bar.transform().rotation(), 0, 0.5f);
    // Both hinges sit on the same object and both must exist as joints; one replacing the other
    // would give a count of 1.
    EXPECT_EQ(scene.world().jointCount(), 2);
}

TEST(HingeJoint2D, JoinedBodiesCollideOnlyWhenEnabled) {
    for (bool enableCollision : {false, true}) {
        PhysicsTestScene scene;
        GameObject& first = scene.object("First", {0, 0});
        Rigidbody2D& firstBody = scene.body(first, RigidbodyType2D::Kinematic);
        scene.box(first, {1, 1});
        // The unit boxes overlap from x = 0 to 0.5, so a contact is certain unless the hinge
        // suppresses it. The probe sits on one of the two, hence one line at most for the
        // contact's start.
        GameObject& second = scene.object("Second", {0.5f, 0});
        scene.body(second).setGravityScale(0);
        scene.box(second, {1, 1});
        scene.probe(second);
        auto& hinge = second.AddComponent<HingeJoint2D>();
        hinge.setEnableCollision(enableCollision);
        hinge.setConnectedBody(&firstBody);
        scene.steps(3);
        EXPECT_EQ(scene.timeline.size(), enableCollision ? 1u : 0u) << enableCollision;
    }
}

TEST(HingeJoint2D, LimitsKeepTheAngleInRange) {
    PhysicsTestScene scene;
    GameObject& arm = scene.object("Arm", {1, 0});
    scene.body(arm);
    scene.box(arm, {2, 0.1f});
    auto& hinge = arm.AddComponent<HingeJoint2D>();
    hinge.setAnchor({-1, 0});
    hinge.setUseLimits(true);
    hinge.setLimits({-30, 10});
    // Takes the smallest angle over the run, so swinging well past -30 and coming back is caught
    // too. Gravity turns the arm clockwise, which counts as negative.
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        scene.steps(1);
        lowest = std::min(lowest, hinge.jointAngle());
    }
    EXPECT_NEAR(lowest, -30, 1.5f);
    EXPECT_NEAR(arm.transform().rotation(), -30, 1.5f);
}

TEST(HingeJoint2D, AHingeWithoutABodyOnItsObjectIsAConfigurationError) {
    PhysicsTestScene scene;
    GameObject& lonely = scene.object("Lonely", {0, 0});
    lonely.AddComponent<HingeJoint2D>();
    scene.steps(2);
    auto errors = scene.errors();
    // Two steps have run, so exactly one error also shows that the message is not repeated with
    // each step.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Lonely"), std::string::npos);
    EXPECT_NE(errors[0].find("needs a Rigidbody2D"), std::string::npos);
}
