// A mover tied by ropes: cutting them is what starts it, so the test needs
// both the hazards and the rope.
#include <gtest/gtest.h>

#include <vector>

#include "hazards/HazardTestSupport.h"
#include "hazards/MoveLoop.h"
#include "rope/Rope.h"

using Tarnel::MoveLoop;

// Loads a platform tied by two ropes, checks that it stays put while both hold, then cuts them one
// after the other. The first cut has to start the mover; the second must leave its heading and
// speed alone, which the distance covered in each half second shows.
TEST(MoveLoop, ACutOfARopeTiedToAWaitingMoverStartsItAndASecondCutChangesNothingMore) {
    HazardScene scene;
    scene.engine().scenes().loadFileNow(TestContext::fixture("hazards/tied_platform.json"));
    scene.steps(1);
    GameObject* platform = GameObject::Find("Waiting Platform");
    ASSERT_NE(platform, nullptr);
    MoveLoop& mover = *platform->GetComponent<MoveLoop>();
    std::vector<Tarnel::Rope*> ropes = FindObjectsOfType<Tarnel::Rope>();
    ASSERT_EQ(ropes.size(), 2u);
    Ref<Tarnel::Rope> first(ropes[0]), second(ropes[1]);

    // The wait runs 0.1 s past the ropes' minimum age before any cut, and also proves that time
    // alone does not start the mover.
    scene.seconds(Tarnel::Rope::minimumAge + 0.1f);
    EXPECT_FALSE(mover.canMove);
    EXPECT_EQ(platform->transform().position().xy(), Vector2(0, 0)) << "waiting, though tied";

    first->Cut(first->ChainList()[2], {});
    EXPECT_TRUE(mover.canMove);
    scene.seconds(0.5f);
    float travelled = platform->transform().position().x;
    // The tolerance is the way covered in 0.03 s: at a speed of 2 the platform must have moved
    // 1.0, give or take 0.06.
    EXPECT_NEAR(travelled, 0.5f * mover.speed, mover.speed * 0.02f * 1.5f);

    second->Cut(second->ChainList()[2], {});
    EXPECT_TRUE(mover.canMove);
    EXPECT_EQ(mover.CurrentPoint(), 1) << "still heading for the same waypoint";
    scene.seconds(0.5f);
    EXPECT_NEAR(platform->transform().position().x - travelled, 0.5f * mover.speed, mover.speed * 0.02f * 1.5f)
        << "the second cut neither stops nor speeds it";
    EXPECT_TRUE(scene.errors().empty());
}
