/*
 * Drives MoveLoop and Rotate through whole physics steps and compares where they end up with speed
 * times elapsed time. Track builds a scene holding one kinematic mover and its waypoints, and the
 * MoveLoop tests then step that scene and read back the position and the current waypoint index.
 * The Rotate test builds its own scene for each case. Expected distances and angles rest on a
 * physics step of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HazardTestSupport.h"
#include "hazards/MoveLoop.h"
#include "hazards/Rotate.h"

using Tarnel::MoveLoop;

namespace {

// A kinematic mover at `start` with waypoints placed as empty objects.
struct Track {
    HazardScene scene;
    MoveLoop* mover = nullptr;

    Track(Vector3 start, const std::vector<Vector3>& waypoints, float speed) {
        GameObject& object = scene.object("Mover", start.xy());
        // object() takes only a 2D position, so the full start, z included, is set again here.
        object.transform().setPosition(start);
        scene.body(object, RigidbodyType2D::Kinematic);
        scene.box(object, {1, 0.2f});
        mover = &object.AddComponent<MoveLoop>();
        mover->speed = speed;
        for (size_t i = 0; i < waypoints.size(); ++i) {
            GameObject& point = GameObject::Create("Point " + std::to_string(i));
            point.transform().setPosition(waypoints[i]);
            mover->points.emplace_back(point.transform());
        }
        mover->canMove = true;
    }
    Vector2 position() const { return mover->transform().position().xy(); }
    // Distance covered in one physics step: at speed 1.5 it is 0.03.
    float step() const { return mover->speed * 0.02f; }
};

}  // namespace

// The first step only switches the target from waypoint 0 to 1, so after 11 steps the mover has
// covered 10 steps of travel, 0.3 units.
TEST(MoveLoop, OnItsFirstWaypointItHeadsForTheSecondAtOnce) {
    Track track({0, 0, 0}, {{0, 0, 0}, {3, 0, 0}}, 1.5f);
    track.scene.steps(1);
    EXPECT_EQ(track.mover->CurrentPoint(), 1);
    track.scene.steps(10);
    EXPECT_NEAR(track.position().x, 10 * track.step(), 1e-4f);
    EXPECT_EQ(track.position().y, 0.0f);
}

TEST(MoveLoop, VisitsItsWaypointsInOrderAndStartsAgainFromTheFirst) {
    Track track({0, 0, 0}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 3);
    std::vector<int> order = {track.mover->CurrentPoint()};
    for (int i = 0; i < 400; ++i) {
        track.scene.steps(1);
        if (track.mover->CurrentPoint() != order.back()) order.push_back(track.mover->CurrentPoint());
    }
    // Five entries prove the wrap: 0, 1, 2, then 0 and 1 again.
    ASSERT_GE(order.size(), 5u);
    const int loop[] = {0, 1, 2};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], loop[i % 3]) << "change " << i;
}

TEST(MoveLoop, KeepsCorrectingTowardAWaypointItCannotPass) {
    struct Case {
        const char* what;
        std::vector<Vector3> waypoints;
    };
    const Case cases[] = {
        {"a single waypoint", {{2, 1, 0}}},
        {"a waypoint off the plane by more than 0.03", {{2, 1, 0.5f}, {-2, 0, 0}}},
    };
    for (const Case& c : cases) {
        Track track({0, 0, 0}, c.waypoints, 1.5f);
        track.scene.seconds(3);
        EXPECT_EQ(track.mover->CurrentPoint(), 0) << c.what << ": the loop does not advance";
        // The waypoint is about 2.24 units away and three seconds cover 4.5, so the mover has
        // arrived; it may still overshoot by up to one step.
        EXPECT_LE((track.position() - Vector2(2, 1)).magnitude(), track.step() + 1e-4f) << c.what;
        track.scene.seconds(1);
        EXPECT_LE((track.position() - Vector2(2, 1)).magnitude(), track.step() + 1e-4f)
            << c.what << ": and stays there";
    }
}

TEST(MoveLoop, AWaitingMoverStaysUntilTriggered) {
    Track track({0, 0, 0}, {{3, 0, 0}}, 1.5f);
    track.mover->canMove = false;
    track.scene.seconds(1);
    EXPECT_EQ(track.position(), Vector2(0, 0));
    track.mover->Trigger();
    track.scene.seconds(1);
    EXPECT_GT(track.position().x, 1.0f);
}

TEST(Rotate, TurnsBySpeedTimesEachPhysicsStepInDegrees) {
    struct Case {
        float speed;
        int steps;
        float degrees;
    };
    // Speed 400 for 50 steps is one second, or 400 degrees, which must read back as 40. The bar
    // stands off the origin so that turning about the wrong point would move it.
    for (Case c : {Case{40, 10, 8}, Case{-90, 5, -9}, Case{0, 20, 0}, Case{400, 50, 40}}) {
        HazardScene scene;
        GameObject& bar = scene.object("Bar", {1, 2});
        scene.body(bar, RigidbodyType2D::Kinematic);
        scene.box(bar, {2, 0.2f});
        bar.AddComponent<Rotate>().speed = c.speed;
        scene.steps(c.steps);
        EXPECT_NEAR(bar.transform().localEulerAngles().z, c.degrees, 1e-3f) << "speed " << c.speed;
        EXPECT_NEAR(bar.GetComponent<Rigidbody2D>()->rotation(), c.degrees, 1e-3f) << "its body follows";
        EXPECT_EQ(bar.transform().position().xy(), Vector2(1, 2)) << "it turns in place";
    }
}
