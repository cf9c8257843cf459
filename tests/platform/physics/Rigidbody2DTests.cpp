/*
 * Checks what a Rigidbody2D does to its object and what placing the object does to the body. Most
 * tests set the body up, run a known number of 0.02 s steps and compare the position or speed with
 * a value worked out by hand. Gravity is often switched off so that a single effect is left to
 * measure. The MovePosition tests also read the probes' timeline, since a body that jumps far in
 * one step must still report what it passed.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace {
constexpr float tolerance = 1e-3f;
}

TEST(Rigidbody2D, OnlyDynamicBodiesFallAndTheirObjectsFollowEachStep) {
    struct Case {
        RigidbodyType2D type;
        float gravityScale;
        float expectedDrop;  // after 1 s under g = 9.81 (semi-implicit Euler: g * t * (t + dt) / 2)
    };
    // About 5.003. The textbook g * t * t / 2 gives 4.905, which is further off than the 0.01
    // allowed below, so the formula has to follow the stepping.
    const float drop = 9.81f * 1.0f * 1.02f / 2.0f;
    const Case cases[] = {
        {RigidbodyType2D::Dynamic, 1, drop}, {RigidbodyType2D::Dynamic, 2, 2 * drop}, {RigidbodyType2D::Dynamic, 0, 0},
        {RigidbodyType2D::Kinematic, 1, 0},  {RigidbodyType2D::Static, 1, 0},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& ball = scene.object("Ball", {0, 10});
        Rigidbody2D& body = scene.body(ball, c.type);
        body.setGravityScale(c.gravityScale);
        scene.circle(ball, 0.5f);
        scene.seconds(1.0f);
        EXPECT_NEAR(ball.transform().position().y, 10 - c.expectedDrop, 0.01f) << static_cast<int>(c.type);
        EXPECT_NEAR(body.position().y, ball.transform().position().y, tolerance);
    }
}

TEST(Rigidbody2D, IsKinematicIsTrueForKinematicBodiesOnly) {
    PhysicsTestScene scene;
    GameObject& object = scene.object("Body", {0, 0});
    // Starts as Static so that switching the kinematic flag off can be seen to give Dynamic rather
    // than the type it had before.
    Rigidbody2D& body = scene.body(object, RigidbodyType2D::Static);
    EXPECT_FALSE(body.isKinematic());
    body.setIsKinematic(true);
    EXPECT_EQ(body.bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(body.isKinematic());
    body.setIsKinematic(false);
    EXPECT_EQ(body.bodyType(), RigidbodyType2D::Dynamic);
    scene.seconds(0.5f);
    // The body has no collider and still falls: 25 steps drop it by about 1.27.
    EXPECT_LT(object.transform().position().y, -0.5f) << "made non-kinematic, the body falls";
}

TEST(Rigidbody2D, PlacingTheObjectMovesItsBodyAtOnce) {
    PhysicsTestScene scene;
    GameObject& ball = scene.dynamicCircle("Ball", {0, 0}, 0.5f);
    Rigidbody2D& body = *ball.GetComponent<Rigidbody2D>();
    body.setVelocity({1, 0});
    ball.transform().setPosition({5, 3, 0});
    ball.transform().setRotation(90);
    // No step has run since the object was placed, so these values and the point queries show the
    // world was updated by the setters themselves.
    EXPECT_NEAR(body.position().x, 5, tolerance);
    EXPECT_NEAR(body.position().y, 3, tolerance);
    EXPECT_NEAR(body.rotation(), 90, tolerance);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), ball.GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NEAR(body.velocity().x, 1, tolerance) << "placing keeps the velocity";
}

TEST(Rigidbody2D, FixedMassDecidesTheResponseUnlessAutoMassIsOn) {
    struct Case {
        bool autoMass;
        float mass;
        float expectedSpeed;  // after an impulse of 6 on a 2 x 1 box of density 1
    };
    // Speed is impulse over mass: 6 / 3 = 2 and 6 / 0.5 = 12. With auto mass the box weighs 2 * 1
    // * 1 = 2, giving 3, and the mass of 3 that was set is ignored.
    const Case cases[] = {{false, 3, 2}, {false, 0.5f, 12}, {true, 3, 3}};
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& crate = scene.object("Crate", {0, 0});
        Rigidbody2D& body = scene.body(crate);
        body.setGravityScale(0);
        body.setUseAutoMass(c.autoMass);
        body.setMass(c.mass);
        // The shape comes after the mass settings, so auto mass has to take account of a collider
        // added later.
        scene.box(crate, {2, 1});
        scene.steps(1);
        body.AddForce({6, 0}, ForceMode2D::Impulse);
        // Read without another step: an impulse changes the velocity at once.
        EXPECT_NEAR(body.velocity().x, c.expectedSpeed, tolerance) << c.autoMass << " " << c.mass;
    }
}

TEST(Rigidbody2D, MovePositionOfAKinematicBodyReachesTheTargetInOneStepThenKeepsItsVelocity) {
    PhysicsTestScene scene;
    GameObject& blade = scene.object("Blade", {-5, 0});
    Rigidbody2D& body = scene.body(blade, RigidbodyType2D::Kinematic);
    scene.box(blade, {0.2f, 0.2f}, true);
    body.MovePosition({5, 2});
    scene.steps(1);
    EXPECT_NEAR(blade.transform().position().x, 5, tolerance);
    EXPECT_NEAR(blade.transform().position().y, 2, tolerance);
    // Covering 10 units in 0.02 s takes 500 units per second. If that speed stayed on the body,
    // the next steps would carry it far past the target.
    EXPECT_NEAR(body.velocity().magnitude(), 0, tolerance);
    scene.steps(3);
    EXPECT_NEAR(blade.transform().position().x, 5, tolerance) << "no move asked: it stays";
}

TEST(Rigidbody2D, MovePositionOfADynamicBodyLandsOnTheTargetDespiteGravityAndDrag) {
    PhysicsTestScene scene;
    GameObject& bear = scene.dynamicCircle("Bear", {0, 0}, 0.5f);
    Rigidbody2D& body = *bear.GetComponent<Rigidbody2D>();
    // Uncorrected, a drag of 2 would cost about 4 % of each 0.1 move and gravity would pull the
    // body down by about 0.004 per step. Both exceed the tolerance, so the move has to make up for
    // them.
    body.setLinearDrag(2);
    for (int i = 1; i <= 10; ++i) {
        body.MovePosition({0.1f * static_cast<float>(i), 0});
        scene.steps(1);
        EXPECT_NEAR(bear.transform().position().x, 0.1f * static_cast<float>(i), tolerance);
        EXPECT_NEAR(bear.transform().position().y, 0, tolerance);
    }
}

TEST(Rigidbody2D, MovePositionReportsTheContactsOnTheWay) {
    // Three thin floating links lie across the blade's path; one step takes
    // the blade past all of them. The last one is still under the blade
    // afterwards, and must not be reported a second time.
    PhysicsTestScene scene;
    GameObject& blade = scene.object("Blade", {-6, 0});
    Rigidbody2D& bladeBody = scene.body(blade, RigidbodyType2D::Kinematic);
    scene.box(blade, {0.3f, 0.3f}, true);
    scene.probe(blade);
    for (float x : {-3.0f, 0.0f, 5.0f}) {
        GameObject& link = scene.object("Link" + std::to_string(static_cast<int>(x)), {x, 0});
        scene.body(link).setGravityScale(0);
        scene.box(link, {0.05f, 1});
        scene.probe(link);
    }
    // 11 units in one step, with links only 0.05 thick: testing the end position alone would find
    // just the link at 5.
    bladeBody.MovePosition({5, 0});
    scene.steps(1);
    std::vector<std::string> expected{"step 1: Blade trigger Link-3", "step 1: Link-3 trigger Blade",
                                      "step 1: Blade trigger Link0",  "step 1: Link0 trigger Blade",
                                      "step 1: Blade trigger Link5",  "step 1: Link5 trigger Blade"};
    // Both lists are sorted because the order of contacts within one step is not part of what is
    // checked.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> seen = scene.timeline;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
    scene.steps(5);
    EXPECT_EQ(scene.timeline.size(), 6u) << "nothing new while resting on the last link";
}

TEST(Rigidbody2D, MovePositionThroughASolidBodyReportsACollision) {
    PhysicsTestScene scene;
    GameObject& mover = scene.object("Mover", {-4, 0});
    Rigidbody2D& body = scene.body(mover, RigidbodyType2D::Kinematic);
    scene.box(mover, {0.2f, 0.2f});
    scene.probe(mover);
    GameObject& crate = scene.dynamicCircle("Crate", {0, 0}, 0.2f);
    crate.GetComponent<Rigidbody2D>()->setGravityScale(0);
    body.MovePosition({4, 0});
    scene.steps(1);
    // Must be an ASSERT: it guarantees the one collision that is read from the probe's list below.
    ASSERT_EQ(scene.timeline, std::vector<std::string>{"step 1: Mover collision Crate"});
    ContactProbe& probe = *mover.GetComponent<ContactProbe>();
    // Relative velocity is the other party's minus the receiver's own: 0 - 8 / 0.02 = -400.
    EXPECT_NEAR(probe.collisions[0].relativeVelocity().x, -400, 1)
        << "the crate was still; the mover did 8 units in 0.02 s";
}

TEST(Rigidbody2D, ADeactivatedBodyLeavesTheWorldAndResumesWhereItLeft) {
    PhysicsTestScene scene;
    GameObject& ball = scene.dynamicCircle("Ball", {0, 10}, 0.5f);
    Rigidbody2D& body = *ball.GetComponent<Rigidbody2D>();
    scene.steps(10);
    // Taken before the body is switched off, as the value it must come back with.
    Vector2 velocity = body.velocity();
    float height = ball.transform().position().y;
    ball.SetActive(false);
    EXPECT_FALSE(body.isSimulated());
    EXPECT_EQ(Physics2D::OverlapPoint({0, height}), nullptr);
    scene.steps(20);
    EXPECT_FLOAT_EQ(ball.transform().position().y, height);
    ball.SetActive(true);
    EXPECT_TRUE(body.isSimulated());
    // Ten steps of falling give about -1.96. Had gravity gone on acting during the 20 inactive
    // steps, it would be near -5.9.
    EXPECT_NEAR(body.velocity().y, velocity.y, tolerance);
    scene.steps(1);
    EXPECT_LT(ball.transform().position().y, height);
}

TEST(Rigidbody2D, NestedBodiesAreEachPlacedByTheirOwnBody) {
    // A falling body with a child body that is pushed sideways: after the
    // step the child must sit where its own body is, not where its parent's
    // move dragged it.
    PhysicsTestScene scene;
    GameObject& parent = scene.dynamicCircle("Parent", {0, 10}, 0.5f);
    GameObject& child = scene.object("Child", {3, 10});
    child.transform().SetParent(&parent.transform());
    Rigidbody2D& childBody = scene.body(child);
    childBody.setGravityScale(0);
    scene.circle(child, 0.5f);
    childBody.setVelocity({1, 0});
    scene.seconds(1.0f);
    EXPECT_NEAR(child.transform().position().x, 4, 0.01f);
    // The parent drops by about 5 in this second, so a child that was merely carried along would
    // be near y = 5.
    EXPECT_NEAR(child.transform().position().y, 10, 0.01f);
    EXPECT_LT(parent.transform().position().y, 5.5f);
}

TEST(Rigidbody2D, AngularVelocityIsInDegreesPerSecondAndFixedRotationStopsTurning) {
    PhysicsTestScene scene;
    GameObject& wheel = scene.dynamicCircle("Wheel", {0, 0}, 0.5f);
    Rigidbody2D& body = *wheel.GetComponent<Rigidbody2D>();
    body.setGravityScale(0);
    // Any angular drag would keep the wheel short of 90 degrees after one second.
    body.setAngularDrag(0);
    body.setAngularVelocity(90);
    scene.seconds(1.0f);
    EXPECT_NEAR(wheel.transform().rotation(), 90, 0.5f);
    body.setFixedRotation(true);
    // Asks for the same turn again; with the rotation fixed the angle must stay at 90 and not
    // reach 180.
    body.setAngularVelocity(90);
    scene.seconds(1.0f);
    EXPECT_NEAR(wheel.transform().rotation(), 90, 0.5f);
}

TEST(Rigidbody2D, ContinuousDetectionStopsAFastBodyGoingThroughAThinMovingOne) {
    // The discrete run is the control: it shows the shot really does pass through when nothing
    // sweeps its path.
    for (auto mode : {CollisionDetectionMode2D::Discrete, CollisionDetectionMode2D::Continuous}) {
        PhysicsTestScene scene;
        GameObject& plank = scene.object("Plank", {0, 0});
        // The plank needs a dynamic body, because Box2D by default sweeps dynamic bodies against
        // static ones and a static plank would stop the shot in both modes.
        Rigidbody2D& plankBody = scene.body(plank);
        plankBody.setGravityScale(0);
        // Heavy, so that the hit hardly moves the plank away from x = 0, where the result is
        // judged.
        plankBody.setMass(100);
        scene.box(plank, {0.05f, 4});
        GameObject& shot = scene.dynamicCircle("Shot", {-3, 0}, 0.05f);
        Rigidbody2D& shotBody = *shot.GetComponent<Rigidbody2D>();
        shotBody.setGravityScale(0);
        shotBody.setCollisionDetection(mode);
        // This asks for 300 * 0.02 = 6 units per step, far more than the plank and the shot are
        // thick together.
        shotBody.setVelocity({300, 0});
        scene.steps(3);
        bool stopped = shot.transform().position().x < 0;
        EXPECT_EQ(stopped, mode == CollisionDetectionMode2D::Continuous) << static_cast<int>(mode);
    }
}
