// The link and drawing templates as tuned for play: ropes at a spacing of
// 0.25 hold the character's weight without stretching, rest without jitter,
// and stay whole when a cut swings the character on the remaining rope.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RopeTestSupport.h"
#include "TestNames.h"

using Tarnel::Rope;

namespace {

// The largest distance between neighbouring links over the nominal spacing.
float worstStretch(const Rope& rope) {
    const auto& list = rope.ChainList();
    float worst = 0;
    float nominal = 0;
    const auto& positions = *rope.ChainPositions();
    if (positions.size() > 1) nominal = Vector3::Distance(positions[0], positions[1]);
    for (size_t i = 2; i + 1 < list.size(); ++i) {
        float gap = Vector3::Distance(list[i - 1]->transform().position(), list[i]->transform().position());
        worst = std::max(worst, gap / nominal);
    }
    return worst;
}

struct Hanging : RopeLab {
    Hanging() { Tarnel::RopeManager::Instance->dencity = 0.25f; }
    GameObject& body(float mass) {
        GameObject& b = anchor("Body", {0, 0, 0}, "Solid");
        b.GetComponent<Rigidbody2D>()->setMass(mass);
        b.GetComponent<BoxCollider2D>()->setSize({0.6f, 1.0f});
        return b;
    }
    // Range of the body's position over `seconds`.
    float wander(GameObject& b, float seconds) {
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            context.run(1);
            Vector2 p = b.transform().position().xy();
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return (hi - lo).magnitude();
    }
};

class HangingWeight : public testing::TestWithParam<float> {};

TEST_P(HangingWeight, OneRopeHoldsItWithoutStretchOrJitter) {
    Hanging lab;
    GameObject& pin = lab.anchor("Pin", {0, 5, 0}, "Node", Body::None);
    GameObject& weight = lab.body(GetParam());
    Rope& rope = lab.rope(pin, weight);
    lab.context.runSeconds(3.0f);
    EXPECT_LT(worstStretch(rope), 1.02f);
    EXPECT_NEAR(weight.transform().position().y, 0.0f, 0.1f);
    EXPECT_LT(lab.wander(weight, 1.0f), 0.005f);
}

TEST_P(HangingWeight, ATautPairOfRopesComesToRest) {
    Hanging lab;
    GameObject& left = lab.anchor("Left", {-3, 5, 0}, "Node", Body::None);
    GameObject& right = lab.anchor("Right", {3, 4, 0}, "Node", Body::None);
    GameObject& weight = lab.body(GetParam());
    Rope& a = lab.rope(left, weight, "Rope 1");
    Rope& b = lab.rope(right, weight, "Rope 2");
    // Generated straight, the chains first sag under their own weight and
    // bounce the weight a little; the links' drag settles that.
    lab.context.runSeconds(5.0f);
    EXPECT_LT(worstStretch(a), 1.03f);
    EXPECT_LT(worstStretch(b), 1.03f);
    EXPECT_LT(lab.wander(weight, 1.0f), 0.01f);
}

TEST_P(HangingWeight, ASwingAfterACutDoesNotPullTheRopeApart) {
    Hanging lab;
    GameObject& left = lab.anchor("Left", {-3, 4, 0}, "Node", Body::None);
    GameObject& right = lab.anchor("Right", {2, 2, 0}, "Node", Body::None);
    GameObject& weight = lab.body(GetParam());
    Rope& holding = lab.rope(left, weight, "Rope 1");
    Ref<Rope> cut = &lab.rope(right, weight, "Rope 2");
    lab.context.runSeconds(1.0f);
    cut->Cut(cut->ChainList()[3], {});
    float worst = 0;
    for (int i = 0; i < 180; ++i) {
        lab.context.run(1);
        worst = std::max(worst, worstStretch(holding));
    }
    EXPECT_LT(worst, 1.05f) << "worst stretch while swinging";
    float length = Vector3::Distance(left.transform().position(), Vector3{0, 0, 0});
    EXPECT_LT(Vector3::Distance(left.transform().position(), weight.transform().position()), length * 1.03f);
}

INSTANTIATE_TEST_SUITE_P(Masses, HangingWeight, testing::Values(1.0f, 2.0f),
                         [](const testing::TestParamInfo<float>& info) {
                             return "mass_" + testNameOf(std::to_string(info.param).substr(0, 3));
                         });

}  // namespace
