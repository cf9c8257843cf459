/*
 * Checks how 2D colliders follow their objects, bodies and settings in the physics world. Each
 * test builds its own PhysicsTestScene, steps it a set number of times and then compares
 * positions, point queries or the scene's timeline, to which the contact probes add a line with
 * the step number for each contact. Since steps count from the start of a scene, the expected step
 * numbers follow from the steps run before. Several tests first let a body fall asleep, because a
 * sleeping body must still notice what reaches it.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace {
// Enough for float rounding in computed bounds. Resting positions after a simulation get a wider
// margin of 0.02 in the tests.
constexpr float tolerance = 1e-3f;
}

TEST(Collider2D, AttachesToTheNearestBodyAboveItElseStandsStill) {
    PhysicsTestScene scene;
    GameObject& cart = scene.dynamicCircle("Cart", {0, 10}, 0.5f);
    GameObject& wing = scene.object("Wing", {3, 10});
    // The wing has a collider but no body of its own, so the search goes up to the cart's body.
    wing.transform().SetParent(&cart.transform());
    auto& wingCollider = scene.box(wing, {1, 1});
    GameObject& post = scene.staticBox("Post", {-5, 0}, {1, 1});

    scene.seconds(1.0f);
    EXPECT_EQ(wingCollider.attachedRigidbody(), cart.GetComponent<Rigidbody2D>());
    EXPECT_EQ(post.GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
    Vector2 wingAt = wing.transform().position().xy();
    EXPECT_LT(wingAt.y, 6) << "the child moves with its parent's body";
    // Asked at the wing's new place, so it shows that the shape in the physics world moved too,
    // not just the transform.
    EXPECT_EQ(Physics2D::OverlapPoint(wingAt), &wingCollider);
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), post.GetComponent<Collider2D>());
}

TEST(Collider2D, AStaticColliderStopsAFallingBody) {
    PhysicsTestScene scene;
    scene.staticBox("Floor", {0, 0}, {10, 1});
    GameObject& ball = scene.dynamicCircle("Ball", {0, 3}, 0.5f);
    scene.seconds(2.0f);
    // The floor's top is at 0.5 and the ball's radius is 0.5, so its centre comes to rest at 1.0.
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
}

TEST(Collider2D, ATriggerBroughtBackWhileOverlappingReportsOneEnteringContactInTheNextStep) {
    // Each way of taking the trigger out of the world and back.
    struct Case {
        const char* how;
        void (*out)(GameObject&);
        void (*back)(GameObject&);
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& o) { o.GetComponent<Collider2D>()->setEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider2D>()->setEnabled(true); }},
        {"object deactivated", [](GameObject& o) { o.SetActive(false); }, [](GameObject& o) { o.SetActive(true); }},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& zone = scene.staticBox("Zone", {0, 0}, {4, 4}, true);
        scene.probe(zone);
        GameObject& crate = scene.object("Crate", {0, 0});
        // Without gravity the crate stays inside the zone and can come to rest there.
        scene.body(crate).setGravityScale(0);
        scene.box(crate, {1, 1});
        scene.steps(100);  // long enough for the crate to fall asleep
        ASSERT_EQ(scene.timeline, std::vector<std::string>{"step 1: Zone trigger Crate"}) << c.how;
        // The first entry has been checked; clearing it lets the later checks see only what taking
        // the zone out and back adds.
        scene.timeline.clear();

        // Steps 101 to 103 run without the zone and must report nothing. It comes back before step
        // 104, and that very step has to report the entry, though the crate hasn't moved at all.
        c.out(zone);
        scene.steps(3);
        EXPECT_TRUE(scene.timeline.empty()) << c.how;
        c.back(zone);
        scene.steps(1);
        EXPECT_EQ(scene.timeline, std::vector<std::string>{"step 104: Zone trigger Crate"}) << c.how;
        scene.steps(10);
        // Still one line after ten more steps: staying inside the trigger isn't reported again as
        // entering.
        EXPECT_EQ(scene.timeline.size(), 1u) << c.how << ": entering once";
    }
}

TEST(Collider2D, ABodyPassingThroughATriggerNeverGetsASolidCollision) {
    PhysicsTestScene scene;
    GameObject& zone = scene.staticBox("Zone", {0, 0}, {4, 1}, true);
    scene.probe(zone);
    GameObject& ball = scene.dynamicCircle("Ball", {0, 3}, 0.25f);
    scene.probe(ball);
    scene.seconds(2.0f);
    ASSERT_LT(ball.transform().position().y, -3) << "passed through";
    // One line from each side, as both the zone and the ball carry a probe. Both must be trigger
    // lines, since a solid contact would have been recorded as a collision.
    ASSERT_EQ(scene.timeline.size(), 2u);
    for (const std::string& line : scene.timeline) EXPECT_NE(line.find(" trigger "), std::string::npos) << line;
    EXPECT_TRUE(ball.GetComponent<ContactProbe>()->collisions.empty());
}

TEST(Collider2D, BoundsAndExtentsFollowShapeOffsetScaleAndRotation) {
    struct Case {
        const char* name;
        Vector2 size;
        Vector2 offset;
        Vector3 scale;
        float rotation;
        // The world position expected for the middle of the box, with the object at (3, 4).
        Vector2 center;
        Vector2 extents;
    };
    // Extents are half sizes. Scaled: half of 2 x 1 is (1, 0.5), and times (2, 3) that gives (2,
    // 1.5). Turned: a quarter turn takes the offset (1, 0) to (0, 1), so the centre moves from (3,
    // 4) to (3, 5), and the extents swap to (0.5, 1).
    const Case cases[] = {
        {"plain", {2, 1}, {0, 0}, {1, 1, 1}, 0, {3, 4}, {1, 0.5f}},
        {"offset", {2, 1}, {1, 0}, {1, 1, 1}, 0, {4, 4}, {1, 0.5f}},
        {"scaled", {2, 1}, {0, 0}, {2, 3, 1}, 0, {3, 4}, {2, 1.5f}},
        {"turned", {2, 1}, {1, 0}, {1, 1, 1}, 90, {3, 5}, {0.5f, 1}},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& crate = scene.object("Crate", {3, 4});
        crate.transform().setLocalScale(c.scale);
        crate.transform().setRotation(c.rotation);
        auto& box = scene.box(crate, c.size);
        box.setOffset(c.offset);
        // Read without a step in between, so the bounds must already reflect the scale, rotation
        // and offset just set.
        Bounds bounds = box.bounds();
        EXPECT_NEAR(bounds.center.x, c.center.x, tolerance) << c.name;
        EXPECT_NEAR(bounds.center.y, c.center.y, tolerance) << c.name;
        EXPECT_NEAR(bounds.extents.x, c.extents.x, tolerance) << c.name;
        EXPECT_NEAR(bounds.extents.y, c.extents.y, tolerance) << c.name;
        EXPECT_NEAR(bounds.size().x, 2 * c.extents.x, tolerance) << c.name;
    }
    PhysicsTestScene scene;
    GameObject& coin = scene.object("Coin", {1, 1});
    coin.transform().setLocalScale({2, 1, 1});
    // A circle stays round under uneven scale: the radius 0.5 is multiplied by the larger factor,
    // 2, which gives an extent of 1 on both axes.
    Bounds bounds = scene.circle(coin, 0.5f).bounds();
    EXPECT_NEAR(bounds.extents.x, 1, tolerance) << "a circle grows with its larger scale";
    EXPECT_NEAR(bounds.extents.y, 1, tolerance);
}

TEST(Collider2D, AScaledObjectCollidesWithItsScaledShape) {
    PhysicsTestScene scene;
    GameObject& floor = scene.staticBox("Floor", {0, 0}, {1, 1});
    // Scaled after its collider was made. The box becomes 10 x 2 with its top at 1, so the ball
    // rests at 1 + 0.5 = 1.5. At x = 3 the ball would miss the unscaled box, which ends at 0.5, so
    // the width is tested along with the height.
    floor.transform().setLocalScale({10, 2, 1});
    GameObject& ball = scene.dynamicCircle("Ball", {3, 4}, 0.5f);
    scene.seconds(2.0f);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
}

TEST(Collider2D, PolygonsMayBeConcaveAndEdgesAreSolidFromBothSides) {
    PhysicsTestScene scene;
    // An L: the notch at the upper right is empty.
    GameObject& ell = scene.object("Ell", {0, 0});
    auto& polygon = ell.AddComponent<PolygonCollider2D>();
    polygon.setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.5f}), &polygon);
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), &polygon);
    // This point lies inside the outline's bounding square but in the notch. A shape that filled
    // in the concave corner would wrongly be found here.
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircleAll({1, 1}, 3).size(), 1u) << "one collider, however many pieces";

    GameObject& rail = scene.object("Rail", {10, 0});
    // A flat line at height 0 from x = 8 to x = 12 in the world. The balls meet it at 10.5, away
    // from the middle point at 10.
    rail.AddComponent<EdgeCollider2D>().setPoints({{-2, 0}, {0, 0}, {2, 0}});
    GameObject& above = scene.dynamicCircle("Above", {10.5f, 2}, 0.25f);
    GameObject& below = scene.dynamicCircle("Below", {10.5f, -2}, 0.25f);
    // Reversed gravity makes this ball rise against the underside. The line has no thickness to
    // speak of, so the two balls settle one radius, 0.25, above and below it.
    below.GetComponent<Rigidbody2D>()->setGravityScale(-1);
    scene.seconds(2.0f);
    EXPECT_NEAR(above.transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(below.transform().position().y, -0.25f, 0.02f);
}

TEST(Collider2D, DestroyingAColliderTakesItOutAtOnce) {
    PhysicsTestScene scene;
    GameObject& post = scene.staticBox("Post", {0, 0}, {1, 1});
    scene.steps(1);
    // No step or frame follows before the query, so the shape has to leave the physics world
    // inside this call.
    Destroy(post.GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr) << "before the end of the frame";
}

TEST(Collider2D, DestroyingABodyWithItsCollidersLeavesNoneOfThemAndWhatRestedOnItFalls) {
    // Its colliders on itself and below it go with the body in one step; none
    // may stay behind on a static body of its own.
    PhysicsTestScene scene;
    GameObject& shelf = scene.object("Shelf", {0, 0});
    scene.body(shelf, RigidbodyType2D::Kinematic);
    scene.box(shelf, {2, 1});
    // The two ends have colliders but no bodies, so they belong to the shelf's body. The three
    // boxes cover x from -4 to -2, -1 to 1 and 2 to 4.
    for (float x : {-3.0f, 3.0f}) {
        GameObject& end = scene.object("End", {x, 0});
        end.transform().SetParent(&shelf.transform());
        scene.box(end, {2, 1});
    }
    GameObject& ball = scene.dynamicCircle("Ball", {0, 1.0f}, 0.5f);
    scene.seconds(0.5f);
    // Counted while the shelf still stands. Its three colliders share one body, so exactly one
    // body may disappear; a collider left behind on a new static body would upset the count.
    const int bodies = scene.world().bodyCount();
    const float restingAt = ball.transform().position().y;

    Destroy(shelf);
    scene.steps(1);
    // At -0.4 the points lie within the former boxes, which reached from -0.5 to 0.5, but well
    // below the ball, whose underside was at about 0.5. The ball can't be mistaken for a leftover.
    for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_EQ(Physics2D::OverlapPoint({x, -0.4f}), nullptr) << x;
    EXPECT_EQ(scene.world().bodyCount(), bodies - 1);
    scene.seconds(0.5f);
    // The ball had come to rest on the shelf, so falling again shows that removing its support set
    // it moving.
    EXPECT_LT(ball.transform().position().y, restingAt - 0.5f);
}

TEST(Collider2D, ResizingAColliderReshapesIt) {
    PhysicsTestScene scene;
    GameObject& post = scene.staticBox("Post", {0, 0}, {1, 1});
    auto& box = *post.GetComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);
    // Width 4 reaches from -2 to 2 and so covers 1.5, which the old half width of 0.5 did not.
    // With the offset the box then spans -12 to -8. No step runs in this test, so each change must
    // show in queries at once.
    box.setSize({4, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), &box);
    box.setOffset({-10, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-10, 0}), &box);
}

TEST(Collider2D, MovingAStaticColliderDirectlyWakesWhatItMeets) {
    PhysicsTestScene scene;
    GameObject& crate = scene.object("Crate", {0, 0});
    scene.body(crate).setGravityScale(0);
    scene.box(crate, {1, 1});
    scene.probe(crate);
    GameObject& zone = scene.staticBox("Zone", {10, 0}, {1, 1}, true);
    scene.steps(100);
    // The case means nothing unless the crate sleeps: an awake body would find the zone without
    // being woken.
    ASSERT_FALSE(crate.GetComponent<Rigidbody2D>()->IsAwake());
    // Moved through the transform, with no body of its own to carry it. The next step, number 101,
    // must report the overlap.
    zone.transform().setPosition({0, 0, 0});
    scene.steps(1);
    EXPECT_EQ(scene.timeline, std::vector<std::string>{"step 101: Crate trigger Zone"});
}

TEST(Collider2D, ShapesThatComeOverASleepingBodyWakeIt) {
    // Each way a shape can reach a body that sleeps without Box2D moving it there.
    struct Around {
        GameObject* farZone;
        GameObject* mover;
        GameObject* hidden;
    };
    struct Case {
        const char* how;
        void (*arrive)(PhysicsTestScene&, const Around&);
        // The object that the crate's probe must name in the timeline.
        const char* other;
    };
    const Case cases[] = {
        {"a trigger made over it",
         [](PhysicsTestScene& s, const Around&) {
             s.staticBox("Zone", {0, 0}, {2, 2}, true);
         },
         "Zone"},
        {"a trigger grown over it",
         [](PhysicsTestScene&, const Around& a) {
             // The zone's centre is at x = 3, so a width of 8 makes it span -1 to 7, over the
             // crate at -0.5 to 0.5. Before, it began at 2.5.
             a.farZone->GetComponent<BoxCollider2D>()->setSize({8, 1});
         },
         "Far Zone"},
        {"a kinematic trigger placed on it",
         [](PhysicsTestScene&, const Around& a) {
             a.mover->transform().setPosition({0, 0, 0});
         },
         "Mover"},
        {"a trigger's object turned on over it", [](PhysicsTestScene&, const Around& a) { a.hidden->SetActive(true); },
         "Hidden Zone"},
    };
    for (const Case& c : cases) {
        PhysicsTestScene scene;
        GameObject& crate = scene.object("Crate", {0, 0});
        scene.body(crate).setGravityScale(0);
        scene.box(crate, {1, 1});
        scene.probe(crate);
        Around around;
        around.farZone = &scene.staticBox("Far Zone", {3, 0}, {1, 1}, true);
        around.mover = &scene.object("Mover", {10, 0});
        scene.body(*around.mover, RigidbodyType2D::Kinematic);
        scene.box(*around.mover, {1, 1}, true);
        around.hidden = &scene.staticBox("Hidden Zone", {0, 0}, {2, 2}, true);
        // Turned off before the first step, so that it doesn't meet the crate while the scene
        // settles.
        around.hidden->SetActive(false);
        scene.steps(100);
        ASSERT_FALSE(crate.GetComponent<Rigidbody2D>()->IsAwake()) << c.how;
        c.arrive(scene, around);
        scene.steps(1);
        // The timeline is not cleared beforehand, so this also proves that nothing touched the
        // crate in the first 100 steps and that only the shape under test arrived.
        EXPECT_EQ(scene.timeline, std::vector<std::string>{std::string("step 101: Crate trigger ") + c.other}) << c.how;
    }
}
