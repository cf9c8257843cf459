// Sprites laid along a line: even spacing by length across bends, each
// copy turned to its segment, sprites taken in turn, caps only where asked.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestContext.h"
#include "platform/presentation/LinePattern.h"

namespace {

std::shared_ptr<Sprite> square() {
    return Sprite::Create(std::make_shared<Texture2D>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}, 40);
}

TEST(LinePattern, CopiesFollowTheLengthRoundABendTurnedToEachSegment) {
    TestContext context;
    LinePattern& pattern = GameObject::Create("Pattern").AddComponent<LinePattern>();
    auto a = square(), b = square(), tip = square();
    pattern.sprites = {a, b};
    pattern.spacing = 0.25f;
    pattern.capSprite = tip;
    // A repeated point at the bend has no direction and must not shift the spacing.
    pattern.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}});

    struct Expected {
        Vector2 position, direction;
        const Sprite* sprite;
    };
    const Expected expected[] = {
        {{0.125f, 0}, {1, 0}, a.get()}, {{0.375f, 0}, {1, 0}, b.get()}, {{0.625f, 0}, {1, 0}, a.get()},
        {{0.875f, 0}, {1, 0}, b.get()}, {{1, 0.125f}, {0, 1}, a.get()}, {{1, 0.375f}, {0, 1}, b.get()},
        {{1, 0.625f}, {0, 1}, a.get()}, {{1, 0.875f}, {0, 1}, b.get()},
    };
    std::vector<LinePattern::Placement> placed;
    pattern.placements(placed);
    ASSERT_EQ(placed.size(), std::size(expected));
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(placed[i].position.x, expected[i].position.x, 1e-5f);
        EXPECT_NEAR(placed[i].position.y, expected[i].position.y, 1e-5f);
        EXPECT_EQ(placed[i].direction, expected[i].direction);
        EXPECT_EQ(placed[i].sprite, expected[i].sprite);
    }

    pattern.capEnd = true;
    pattern.placements(placed);
    ASSERT_EQ(placed.size(), std::size(expected) + 1);
    EXPECT_EQ(placed.back().sprite, tip.get());
    EXPECT_EQ(placed.back().position, Vector2(1, 1));
    EXPECT_EQ(placed.back().direction, Vector2(0, 1)) << "the tip points out of the line";

    pattern.SetPositions({{2, 2, 0}});
    pattern.placements(placed);
    EXPECT_TRUE(placed.empty()) << "a single point is no line";
}

}  // namespace
