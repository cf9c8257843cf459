/*
 * Tests the Physics2D queries: points, circles, areas and rays. Most tests share one layout whose
 * expected hits can be read off the table below, and they vary the shape and the layer mask.
 * Between them they fix the common rules: triggers are found, Ignore Raycast is left out unless
 * the mask asks for it, and lists come back in a set order. No test here runs a physics step, so
 * the queries must see objects as soon as they are made or moved.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace {
constexpr float tolerance = 1e-3f;

// A small fixed layout shared by the query tests:
//   Ground  box   (0, 0)  10 x 1  layer Ground
//   Zone    box   (0, 3)   2 x 2  trigger, Default
//   Hidden  circle (4, 3) r 0.5  layer Ignore Raycast
//   Player  box   (-4, 3)  1 x 2  layer Player, dynamic body (asleep in the air: no gravity)
struct Layout {
    PhysicsTestScene scene;
    GameObject* ground;
    GameObject* zone;
    GameObject* hidden;
    GameObject* player;

    // The order of creation matters: OverlapCircleAll is expected to return the ground first and
    // the player last.
    Layout() {
        ground = &scene.object("Ground", {0, 0}, "Ground");
        scene.box(*ground, {10, 1});
        zone = &scene.object("Zone", {0, 3});
        scene.box(*zone, {2, 2}, true);
        hidden = &scene.object("Hidden", {4, 3}, "Ignore Raycast");
        scene.circle(*hidden, 0.5f);
        player = &scene.object("Player", {-4, 3}, "Player");
        scene.body(*player).setGravityScale(0);
        scene.box(*player, {1, 2});
    }
    Collider2D* of(GameObject* object) { return object->GetComponent<Collider2D>(); }
};
}  // namespace

TEST(Physics2D, OverlapCircleSeesTriggersAndHonoursMasks) {
    Layout l;
    struct Case {
        Vector2 point;
        float radius;
        LayerMask mask;
        GameObject* expected;
    };
    const LayerMask all = LayerMask::everything();
    // The ground's top is at 0.5, so a circle of 0.2 at y = 0.6 reaches into it. The player's top
    // is at 4: a circle of 0.25 at 4.2 reaches down to 3.95 and hits, at 4.3 it reaches only 4.05
    // and misses.
    const Case cases[] = {
        {{0, 3}, 0.1f, Physics2D::DefaultRaycastLayers(), l.zone},
        {{0, 0.6f}, 0.2f, Physics2D::DefaultRaycastLayers(), l.ground},
        {{0, 0.6f}, 0.2f, LayerMask::GetMask({"Player"}), nullptr},
        {{4, 3}, 0.1f, Physics2D::DefaultRaycastLayers(), nullptr},  // Ignore Raycast is left out by default
        {{4, 3}, 0.1f, all, l.hidden},
        {{-4, 4.2f}, 0.25f, LayerMask::GetMask({"Player"}), l.player},
        {{-4, 4.3f}, 0.25f, all, nullptr},  // the outline itself, not Box2D's skin around it
        {{0, 6}, 1.0f, all, nullptr},
    };
    for (const Case& c : cases) {
        Collider2D* found = Physics2D::OverlapCircle(c.point, c.radius, c.mask);
        EXPECT_EQ(found, c.expected ? l.of(c.expected) : nullptr) << c.point.x << "," << c.point.y;
    }
    auto everything = Physics2D::OverlapCircleAll({0, 3}, 10, all);
    ASSERT_EQ(everything.size(), 4u);
    EXPECT_EQ(everything[0], l.of(l.ground)) << "in the order they were made";
    EXPECT_EQ(everything[3], l.of(l.player));
    // The default mask drops the hidden circle, leaving three of the four.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 3}, 10).size(), 3u);
}

TEST(Physics2D, RaycastFindsTheFirstHitWithPointDistanceNormalAndBody) {
    Layout l;
    // The direction has length 5 on purpose: distances must still come out in world units. From y
    // = 10 to the player's top at 4 is 6, and 6 of 20 is the fraction 0.3.
    RaycastHit2D down = Physics2D::Raycast({-4, 10}, {0, -5}, 20);
    ASSERT_TRUE(down);
    EXPECT_EQ(down.collider(), l.of(l.player));
    EXPECT_EQ(down.rigidbody(), l.player->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(down.point().y, 4, tolerance);
    EXPECT_NEAR(down.distance(), 6, tolerance);
    EXPECT_NEAR(down.fraction(), 0.3f, tolerance);
    EXPECT_NEAR(down.normal().y, 1, tolerance);

    RaycastHit2D masked = Physics2D::Raycast({-4, 10}, {0, -1}, 20, LayerMask::GetMask({"Ground"}));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked.collider(), l.of(l.ground));
    // The ground has a collider but no body, so the hit reports none while its transform is still
    // the ground's.
    EXPECT_EQ(masked.rigidbody(), nullptr);
    EXPECT_EQ(masked.transform(), &l.ground->transform());

    EXPECT_FALSE(Physics2D::Raycast({-4, 10}, {0, -1}, 5)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({-4, 10}, {0, 0}, 20)) << "no direction";
    EXPECT_EQ(Physics2D::Raycast({-10, 3}, {1, 0}).collider(), l.of(l.player)) << "unlimited by default";
}

TEST(Physics2D, ARayFromInsideAColliderSkipsItAndTriggersAreHit) {
    Layout l;
    RaycastHit2D fromInside = Physics2D::Raycast({-4, 3}, {1, 0}, 20);
    ASSERT_TRUE(fromInside);
    EXPECT_EQ(fromInside.collider(), l.of(l.zone)) << "the player it starts in is skipped; the trigger is hit";
    EXPECT_NEAR(fromInside.point().x, -1, tolerance);
    // Starts in the middle of the zone, which is skipped in turn. The hidden circle behind it
    // needs the full mask to be seen.
    RaycastHit2D pastZone = Physics2D::Raycast({0, 3}, {1, 0}, 20, LayerMask::everything());
    EXPECT_EQ(pastZone.collider(), l.of(l.hidden));
    auto all = Physics2D::RaycastAll({-10, 3}, {1, 0}, 20, LayerMask::everything());
    // Sorted along the ray: the player is met at x = -4.5, the zone at -1 and the hidden circle at
    // 3.5.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider(), l.of(l.player));
    EXPECT_EQ(all[1].collider(), l.of(l.zone));
    EXPECT_EQ(all[2].collider(), l.of(l.hidden));
}

TEST(Physics2D, PointAndAreaQueries) {
    Layout l;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), l.of(l.zone));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}, LayerMask::GetMask({"Ground"})), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 2}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 3}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 3}, LayerMask::everything()), l.of(l.hidden));

    // The way a click test uses a collider's bounds as the area.
    Bounds zone = l.of(l.zone)->bounds();
    Vector2 p = l.zone->transform().position().xy();
    Vector2 e = zone.extents.xy();
    EXPECT_EQ(Physics2D::OverlapArea(p - e, p + e, LayerMask::everything()), l.of(l.zone));
    // Fits between the zone's right edge at 1 and the circle's left end at 3.5, so it touches
    // neither. The next area reaches to 3.6 and does.
    EXPECT_EQ(Physics2D::OverlapArea({1.5f, 1}, {3.4f, 5}, LayerMask::everything()), nullptr);
    EXPECT_EQ(Physics2D::OverlapArea({3.6f, 5}, {1.5f, 2.9f}, LayerMask::everything()), l.of(l.hidden))
        << "corners in any order";
    EXPECT_EQ(Physics2D::OverlapAreaAll({-10, -1}, {10, 1}).size(), 1u);
}

TEST(Physics2D, QueriesSeeCollidersAddedOrMovedThisFrame) {
    PhysicsTestScene scene;
    GameObject& crate = scene.staticBox("Crate", {0, 0}, {1, 1});
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), crate.GetComponent<Collider2D>());
    crate.transform().setPosition({5, 0, 0});
    // No step separates the move from the query, so the old place must already be empty and the
    // new one filled.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({5, 0}, 0.1f), crate.GetComponent<Collider2D>());
}
