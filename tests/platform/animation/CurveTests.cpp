#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/animation/Curve.h"
#include "platform/core/DataFile.h"

namespace {

// Keys at integer times with tangents smoothed evenly, as the rope drawing builds them.
Curve smoothedThrough(const std::vector<float>& values) {
    Curve curve;
    for (size_t i = 0; i < values.size(); ++i) curve.AddKey(static_cast<float>(i), values[i]);
    for (int i = 0; i < curve.length(); ++i) curve.SmoothTangents(i, 0);
    return curve;
}

}  // namespace

TEST(Curve, SmoothedCurvePassesThroughEveryKeyAndClampsOutside) {
    Curve curve = smoothedThrough({2, -1, 4, 0.5f});
    for (int i = 0; i < curve.length(); ++i) EXPECT_FLOAT_EQ(curve.Evaluate(static_cast<float>(i)), curve[i].value);
    EXPECT_FLOAT_EQ(curve.Evaluate(-3), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(10), 0.5f);
    EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0);
}

// Even smoothing at unit spacing is Catmull-Rom; its central difference is
// the exact slope of a parabola, so interior segments reproduce y = x^2.
TEST(Curve, EvenSmoothingAtUnitSpacingIsCatmullRom) {
    Curve curve = smoothedThrough({0, 1, 4, 9, 16});
    EXPECT_FLOAT_EQ(curve[2].inTangent, 4);
    EXPECT_FLOAT_EQ(curve[2].outTangent, 4);
    struct Case {
        float t;
        float expected;
    };
    for (Case c : {Case{1.5f, 2.25f}, Case{1.25f, 1.5625f}, Case{2.5f, 6.25f}, Case{2.75f, 7.5625f}}) {
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-4f) << "t = " << c.t;
    }
    // End keys take the slope to their one neighbour.
    EXPECT_FLOAT_EQ(curve[0].outTangent, 1);
    EXPECT_FLOAT_EQ(curve[4].inTangent, 7);
}

TEST(Curve, SmoothingWeightLeansTowardOneNeighbour) {
    Curve curve({{0, 0}, {1, 1}, {3, 1}});
    struct Case {
        float weight;
        float tangent;
    };
    for (Case c : {Case{-1, 1}, Case{0, 0.5f}, Case{1, 0}}) {
        curve.SmoothTangents(1, c.weight);
        EXPECT_FLOAT_EQ(curve[1].inTangent, c.tangent) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(curve[1].outTangent, c.tangent);
    }
}

TEST(Curve, HermiteSegmentUsesKeyTangents) {
    EXPECT_FLOAT_EQ(Curve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1);
    // Flat tangents: smoothstep between the keys.
    Curve flat({{0, 0}, {1, 1}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    // Unequal spacing: tangents are per second, scaled by the segment length.
    Curve sloped({{1, 0, 0, 2}, {3, 4, 0, 0}});
    EXPECT_FLOAT_EQ(sloped.Evaluate(2), 2.5f);
    // An infinite tangent holds the value until the next key (a step).
    float inf = std::numeric_limits<float>::infinity();
    Curve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
}

TEST(Curve, KeysStaySortedAndTimesUnique) {
    Curve curve;
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1);  // taken: the key stays where it was
    EXPECT_FLOAT_EQ(curve[0].value, 10);
    curve.RemoveKey(0);
    curve.RemoveKey(7);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.duration(), 3);
}

TEST(Curve, ReadsSceneFileForms) {
    struct Case {
        const char* json;
        float t;
        float expected;
    };
    const Case cases[] = {
        {R"([[0, 0], [2, 4]])", 1, 2},                         // two keys: straight slope
        {R"([[0, 0, 0, 0], [1, 1, 0, 0]])", 0.25f, 0.15625f},  // explicit flat tangents
        {R"({"keys": [[0, 0], [1, 1]], "tangents": "flat"})", 0.25f, 0.15625f},
        {R"({"keys": [[0, 0], [1, 1], [2, 0]], "tangents": "linear"})", 1.5f, 0.5f},
        {R"([{"time": 0, "value": 3}, {"time": 1, "value": 5}])", 0.5f, 4},
        {R"([[0, 7]])", 5, 7},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(parseCurve(Json::parse(c.json)).Evaluate(c.t), c.expected, 1e-5f) << c.json;
    }
}

TEST(Curve, RejectsMalformedCurves) {
    const char* cases[] = {
        R"(5)",
        R"([[0]])",
        R"([[0, "a"]])",
        R"([[1, 0], [0, 1]])",
        R"([[0, 0], [0, 1]])",
        R"({"keys": [[0, 0]], "tangents": "wobbly"})",
        R"({"points": []})",
        R"([{"time": 0, "value": 1, "inTangent": 2}])",
    };
    for (const char* json : cases) {
        EXPECT_THROW(parseCurve(Json::parse(json)), FieldError) << json;
    }
}
