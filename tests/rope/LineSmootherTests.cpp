// The curve smoother and the Bézier helpers: point counts, input points kept
// unchanged, where the inserted points go.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestNames.h"
#include "platform/animation/Curve.h"
#include "rope/Bezier.h"
#include "rope/LineSmoother.h"

using Tarnel::LineSmoother;

namespace {

// Checks the curve smoother in three ways: by point counts, by positions worked out by hand, and
// against a line built from three coordinate curves. Count cases go through SmoothLineCount, which
// also walks the output to find the input points again. The Bézier cases use a table of their own.
// Hand-worked positions are compared here with a tolerance per coordinate, while kept input points
// and the curve comparison use exact equality, because there a rounding difference counts as a
// change.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CountCase {
    const char* what;
    std::vector<Vector3> points;
    float segmentSize;
    size_t expected;
};

class SmoothLineCount : public testing::TestWithParam<CountCase> {};

TEST_P(SmoothLineCount, InsertsPointsPerSegmentAndKeepsEveryInputPoint) {
    const CountCase& c = GetParam();
    std::vector<Vector3> out = LineSmoother::SmoothLine(c.points, c.segmentSize);
    ASSERT_EQ(out.size(), c.expected) << c.what;
    // Every input point is in the output, unchanged and in order.
    size_t at = 0;
    // The search position only moves forward and steps past each match, so a point found out of
    // order fails. Equal neighbours need an output entry each: {0, 5, 0} given twice must appear
    // twice.
    for (const Vector3& p : c.points) {
        while (at < out.size() && !(out[at] == p)) ++at;
        ASSERT_LT(at, out.size()) << c.what << ": an input point is missing or moved";
        ++at;
    }
    // front() and back() are undefined on an empty vector, so the empty case stops at the size
    // check.
    if (!c.points.empty()) {
        EXPECT_EQ(out.front(), c.points.front());
        EXPECT_EQ(out.back(), c.points.back());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothLineCount,
    testing::Values(
        CountCase{"empty", {}, 0.15f, 0}, CountCase{"one point", {{1, 2, 0}}, 0.15f, 1},
        CountCase{"1.0 apart at 0.15: five between", {{0, 0, 0}, {1, 0, 0}}, 0.15f, 7},
        CountCase{"closer than twice the size: none", {{0, 0, 0}, {0.29f, 0, 0}}, 0.15f, 2},
        CountCase{"exactly twice the size: one", {{0, 0, 0}, {0.5f, 0, 0}}, 0.25f, 3},
        CountCase{"coincident neighbours: none between them", {{0, 5, 0}, {0, 5, 0}, {0, 4, 0}}, 0.15f, 3 + 5},
        CountCase{"3D distance counts z", {{0, 0, 0}, {0, 0, 1}}, 0.15f, 7},
        CountCase{"a rope at spacing 0.25", {{0, 5, 0}, {0, 4.75f, 0}, {0, 4.5f, 0}, {0, 4.25f, 0}}, 0.1f, 4 + 3},
        CountCase{"size 0 leaves the line plain", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.0f, 3}),
    NameFromWhat{});

TEST(SmoothLine, EvenlySpacedStraightPointsGiveEvenlySpacedPointsOnTheLine) {
    std::vector<Vector3> out = LineSmoother::SmoothLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0.15f);
    ASSERT_EQ(out.size(), 3u + 5u + 5u);
    // Six parts per unit segment put the inserted points at 1/6 to 5/6, and the middle input point
    // lands at index 6.
    for (int s = 1; s <= 5; ++s) expectNear(out[static_cast<size_t>(s)], {s / 6.0f, 0, 0});
    expectNear(out[6], {1, 0, 0});
}

TEST(SmoothLine, ACornerIsRoundedThroughTheCornerPoint) {
    // Catmull-Rom: the corner's tangent is half the chord from (0,0) to (1,1),
    // so the curve dips below the first segment and bulges past the second.
    std::vector<Vector3> out = LineSmoother::SmoothLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.5f);
    ASSERT_EQ(out.size(), 5u);
    // Halfway along a segment the curve is at the mean of its ends plus an eighth of the tangent
    // difference. The tangents are (1, 0) at the start and (0.5, 0.5) at the corner, so x = 0.5 +
    // 0.5 / 8 = 0.5625 and y = 0 - 0.5 / 8 = -0.0625.
    expectNear(out[1], {0.5625f, -0.0625f, 0});
    EXPECT_EQ(out[2], Vector3(1, 0, 0));
    expectNear(out[3], {1.0625f, 0.4375f, 0});
}

TEST(SmoothLine, ReusedScratchAndOutputGiveTheSameLine) {
    LineSmoother::Scratch scratch;
    std::vector<Vector3> output;
    std::vector<Vector3> longer = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
    std::vector<Vector3> shorter = {{0, 3, 0}, {0, 2, 1}, {1, 2, 0}};
    LineSmoother::SmoothLine(longer, 0.2f, scratch, output);
    EXPECT_EQ(output, LineSmoother::SmoothLine(longer, 0.2f));
    // A shorter line after a longer one leaves nothing of the first behind.
    LineSmoother::SmoothLine(shorter, 0.2f, scratch, output);
    EXPECT_EQ(output, LineSmoother::SmoothLine(shorter, 0.2f));
    // One tangent per input point of the latest call: the five from the longer line must not
    // linger.
    EXPECT_EQ(scratch.tangents.size(), 3u);
}

// The smoothed line is the one the game's curves give, one per coordinate
// with smoothed tangents, to the last bit: a rope keeps its shape on screen.
TEST(SmoothLine, PointsAreThoseOfSmoothedCoordinateCurves) {
    std::vector<Vector3> points;
    for (int i = 0; i < 30; ++i)
        points.push_back({i * 0.23f + 0.1f * std::sin(i * 0.9f), 4.0f - i * 0.31f, 0.05f * std::cos(i * 1.7f)});
    Curve x, y, z;
    for (size_t i = 0; i < points.size(); ++i) {
        x.AddKey(static_cast<float>(i), points[i].x);
        y.AddKey(static_cast<float>(i), points[i].y);
        z.AddKey(static_cast<float>(i), points[i].z);
    }
    // Tangents are smoothed only once all keys exist, since each depends on the neighbouring keys.
    for (int i = 0; i < x.length(); ++i) {
        x.SmoothTangents(i, 0.0f);
        y.SmoothTangents(i, 0.0f);
        z.SmoothTangents(i, 0.0f);
    }
    const float segment = 0.04f;
    std::vector<Vector3> expected;
    for (size_t i = 0; i < points.size(); ++i) {
        expected.push_back(points[i]);
        if (i + 1 == points.size()) break;
        int m = static_cast<int>(Vector3::Distance(points[i], points[i + 1]) / segment);
        for (int s = 1; s < m; ++s) {
            // Keys sit at whole numbers, so point i plus the fraction s / m is the curve time. The
            // result is compared exactly, so even the order of these float operations matters.
            float t = static_cast<float>(s) / static_cast<float>(m) + static_cast<float>(i);
            expected.push_back({x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)});
        }
    }
    EXPECT_EQ(LineSmoother::SmoothLine(points, segment), expected);
}

struct BezierCase {
    const char* what;
    float t;
    Vector3 quadratic;
    Vector3 cubic;
};

class BezierEvaluation : public testing::TestWithParam<BezierCase> {};

TEST_P(BezierEvaluation, InterpolatesWithTheFractionLimitedToZeroToOne) {
    const BezierCase& c = GetParam();
    using Tarnel::Bezier::Bezier;
    expectNear(Bezier::Quadratic({0, 0, 0}, {1, 2, 0}, {2, 0, 4}, c.t), c.quadratic);
    expectNear(Bezier::Cubic({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 2}, c.t), c.cubic);
}

// At 0.5 the quadratic weights are 1/4, 1/2, 1/4, so x = 0.5 * 1 + 0.25 * 2 = 1. The cubic weights
// are 1/8, 3/8, 3/8, 1/8, so y = 3/8 + 3/8 = 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, BezierEvaluation,
                         testing::Values(BezierCase{"start", 0.0f, {0, 0, 0}, {0, 0, 0}},
                                         BezierCase{"middle", 0.5f, {1, 1, 1}, {0.5f, 0.75f, 0.25f}},
                                         BezierCase{"end", 1.0f, {2, 0, 4}, {1, 0, 2}},
                                         BezierCase{"below 0 is the start", -3.0f, {0, 0, 0}, {0, 0, 0}},
                                         BezierCase{"above 1 is the end", 7.0f, {2, 0, 4}, {1, 0, 2}}),
                         NameFromWhat{});

}  // namespace
