/*
 * Puts the shipped cannon into a world without gravity and checks when it fires, what blocks its
 * view and how far it sees. A shot is noticed through the drop of ShootTimer, which frame()
 * reports, and through the Bomb objects then found in the scene. Targets are placed relative to
 * the muzzle, whose position is read once when a Range is built, so the cannon must not be moved
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HazardTestSupport.h"
#include "hazards/Bomb.h"
#include "hazards/Canon.h"
#include "platform/core/Time.h"

using Tarnel::Canon;

namespace {

// The shipped cannon at the origin, firing along +x from its muzzle, with
// no gravity so that its shots fly straight.
struct Range {
    HazardScene scene;
    Canon* canon = nullptr;
    Vector2 muzzle;

    Range() {
        Physics2D::setGravity({0, 0});
        canon = scene.prefab("prefabs/cannon.json", {0, 0}).GetComponent<Canon>();
        muzzle = canon->shootPoint->position().xy();
    }
    // A killable static box `distance` beyond the muzzle (centre), `up` above the line.
    KillProbe& target(float distance, float up = 0) {
        GameObject& made = scene.object("Target", muzzle + Vector2(distance, up));
        scene.box(made, {0.2f, 0.2f});
        return made.AddComponent<KillProbe>();
    }
    // Frames of 1/60 s; true on each frame in which the cannon fired.
    bool frame() {
        float before = canon->ShootTimer();
        scene.context.run(1);
        // The timer grows while the cannon waits and starts again with a shot, so a lower value
        // after the frame means that it fired.
        return canon->ShootTimer() < before;
    }
    std::vector<Tarnel::Bomb*> shots() const { return FindObjectsOfType<Tarnel::Bomb>(); }
};

}  // namespace

TEST(Canon, FiresInTheFirstFrameAKillableIsInLine) {
    Range range;
    KillProbe& target = range.target(5, 3);
    // 180 frames are 3 s, longer than the 2 s between shots, so only the lack of a target in line
    // holds the cannon back. The target waits 3 units above the line.
    for (int i = 0; i < 180; ++i) ASSERT_FALSE(range.frame()) << "nothing in line yet, frame " << i;
    EXPECT_GT(range.canon->ShootTimer(), 2.9f) << "the timer keeps growing while nothing is seen";

    target.transform().setPosition(range.muzzle + Vector2(5, 0));
    EXPECT_TRUE(range.frame()) << "a cannon that has waited fires at once";
    ASSERT_EQ(range.shots().size(), 1u);
    // Measured in the very frame of the shot, before the bomb has flown any distance.
    EXPECT_LT((range.shots()[0]->transform().position().xy() - range.muzzle).magnitude(), 1e-4f)
        << "the bomb starts at the muzzle";
}

TEST(Canon, IsReadyInItsFirstFrameAndThenFiresAtMostEveryShootRate) {
    Range range;
    range.target(5);
    std::vector<float> shotTimes;
    // Seven seconds leave room for shots at about 0, 2, 4 and 6 s, so three are certain to fit.
    for (int i = 0; i < 60 * 7; ++i) {
        if (range.frame()) shotTimes.push_back(Time::time());
    }
    ASSERT_GE(shotTimes.size(), 3u);
    EXPECT_NEAR(shotTimes[0], 1.0f / 60.0f, 1e-5f) << "ready from creation";
    for (size_t i = 1; i < shotTimes.size(); ++i) {
        float gap = shotTimes[i] - shotTimes[i - 1];
        EXPECT_GE(gap, 2.0f - 1e-3f) << "shot " << i;
        // The cannon can fire only on a frame, so a gap may exceed 2 s by up to one frame; the
        // 0.001 takes up rounding.
        EXPECT_LE(gap, 2.0f + 1.0f / 60.0f + 1e-3f) << "shot " << i << " comes in the first frame it may";
    }
}

TEST(Canon, AnObstacleInFrontBlocksTheShotAndAStarDoesNot) {
    struct Case {
        const char* between;
        bool fires;
    };
    const Case cases[] = {{"wall", false}, {"star", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        Range range;
        Vector2 between = range.muzzle + Vector2(2.5f, 0);
        if (std::string(c.between) == "wall") {
            range.scene.box(range.scene.object("Wall", between), {0.3f, 2});
        } else {
            range.scene.prefab("prefabs/star.json", between);
        }
        // A cannon that is ready fires in the first frame it sees a target, so a wall added
        // together with the target might come too late to block the shot.
        range.frame();  // in the world before anything is in line
        range.target(5);
        bool fired = false;
        // 150 frames are 2.5 s, more than one full wait between shots, so silence comes from the
        // obstacle and not from the timer.
        for (int i = 0; i < 150 && !fired; ++i) fired = range.frame();
        EXPECT_EQ(fired, c.fires);
        EXPECT_EQ(range.shots().empty(), !c.fires);
    }
}

TEST(Canon, SeesTwentyUnitsWhateverTheDirectionsLengthWhichScalesTheBombsSpeed) {
    struct Case {
        Vector2 direction;
        float distance;  // from the muzzle to the target's centre (its near edge 0.1 closer)
        bool fires;
    };
    // The near edges are at 19.7 and 20.1, on either side of the limit of 20. If the view grew
    // with the direction, a length of 2 would reach 40 units and the last case would fire.
    const Case cases[] = {
        {{1, 0}, 19.8f, true},
        {{1, 0}, 20.2f, false},
        {{2, 0}, 19.8f, true},
        {{2, 0}, 20.2f, false},
    };
    for (const Case& c : cases) {
        Range range;
        range.canon->direction = c.direction;
        range.target(c.distance);
        bool fired = range.frame();
        EXPECT_EQ(fired, c.fires) << "direction length " << c.direction.x << ", target at " << c.distance;
        if (!fired) continue;
        ASSERT_EQ(range.shots().size(), 1u);
        Vector2 velocity = range.shots()[0]->GetComponent<Rigidbody2D>()->velocity();
        // The length of the direction counts here: (2, 0) sends the bomb off twice as fast as (1,
        // 0).
        EXPECT_EQ(velocity, c.direction * range.canon->shootForce);
    }
}
