// Rope drawing: the line follows the rope through the smoother, skips what is
// gone, and the fade removes the rope on its 49th frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RopeTestSupport.h"
#include "platform/presentation/LinePattern.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/Presentation.h"

using Tarnel::Rope;
using Tarnel::RopeRenderer;

namespace {

// Checks what a rope's renderer leaves in its line and pattern, either after whole engine frames
// or after a direct DrawRope call. The frame-driven tests cover smoothing, painting switched off
// and fading; the direct calls feed lists that a live rope would not normally give. The last test
// cuts a rope and follows one of the pieces into its fade. Results are read from the line's
// positions, colours and hidden flag, so a frame has to run before changes made to the scene show
// up there.
LineRenderer& lineOf(const Rope& rope) { return *rope.Renderer()->lineRenderer; }

TEST(RopeRenderer, DrawsTheSmoothedLineFromAnchorAToAnchorB) {
    RopeLab lab{"rope/lab.json", TestContext::paintingOptions()};  // the line is made in painted frames
    Tarnel::RopeManager::Instance->dencity = 0.25f;
    GameObject& pin = lab.anchor("Pin", {-1, 3, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {1, 0, 0});
    Rope& rope = lab.rope(pin, weight);
    lab.context.run(30);

    std::vector<Vector3> links;
    for (const auto& entry : rope.ChainList()) links.push_back(entry->transform().position());
    const LineRenderer& line = lineOf(rope);
    const std::vector<Vector3>& drawn = line.positions();
    EXPECT_GT(drawn.size(), links.size()) << "the template's details add points between links";
    // The line passes through every link in order, and the points it adds
    // are spaced by about the segment size: never more than twice that.
    size_t passed = 0;
    for (const Vector3& point : drawn) {
        if (passed < links.size() && Vector3::Distance(point, links[passed]) < 1e-4f) ++passed;
    }
    EXPECT_EQ(passed, links.size()) << "links the line went through";
    const float segment = rope.Renderer()->details;
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_LE(Vector3::Distance(drawn[i - 1], drawn[i]), 2 * segment + 1e-3f) << "after point " << i - 1;
    EXPECT_EQ(line.positions().front(), pin.transform().position());
    EXPECT_EQ(line.positions().back(), weight.transform().position());
    // The renderer lives under the rope's object and has not touched the colours.
    EXPECT_EQ(rope.Renderer()->transform().parent(), &rope.transform());
    EXPECT_EQ(line.startColor.a, 1.0f);
}

TEST(RopeRenderer, SkipsEntriesThatAreGoneAndDrawsNothingForAnEmptyList) {
    RopeLab lab{"rope/lab.json", TestContext::paintingOptions()};  // the line is made in painted frames
    GameObject& pin = lab.anchor("Pin", {0, 3, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0});
    Rope& rope = lab.rope(pin, weight);
    RopeRenderer& renderer = *rope.Renderer();

    renderer.DrawRope({});
    EXPECT_EQ(lineOf(rope).positionCount(), 0);

    Ref<GameObject> a = &GameObject::Create("A");
    Ref<GameObject> b = &GameObject::Create("B");
    b->transform().setPosition({0, -4, 0});
    Ref<GameObject> c = &GameObject::Create("C");
    std::vector<Ref<GameObject>> list = {a, b, c};
    Destroy(*a);
    Destroy(*c);
    lab.context.run(1);
    renderer.DrawRope(list);
    ASSERT_EQ(lineOf(rope).positionCount(), 1);
    EXPECT_EQ(lineOf(rope).GetPosition(0), Vector3(0, -4, 0));
    Destroy(*b);
    lab.context.run(1);
    renderer.DrawRope(list);
    EXPECT_EQ(lineOf(rope).positionCount(), 0);
}

// A headless run paints only the frames its screenshot needs; the other
// frames leave the line alone, and the first painted one follows the rope.
TEST(RopeRenderer, SmoothsOnlyInFramesThatPaint) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {-1, 3, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {1, 0, 0});
    Rope& rope = lab.rope(pin, weight);
    auto& presentation = lab.context.engine->module<PresentationModule>();
    // Painting goes off before the first frame, so a line found after that frame could only come
    // from one that should not have smoothed.
    presentation.setPainting(false);
    lab.context.run(1);
    EXPECT_EQ(lineOf(rope).positionCount(), 0) << "no line made in a frame that paints nothing";

    presentation.setPainting(true);
    lab.context.run(1);
    ASSERT_GT(lineOf(rope).positionCount(), 0);
    // A copy, because positions() refers to the renderer's own list, which later frames rewrite.
    std::vector<Vector3> drawn = lineOf(rope).positions();
    presentation.setPainting(false);
    // The weight moves while nothing paints, so a line that still matches the copy was really left
    // alone.
    weight.transform().setPosition({2, -1, 0});
    lab.context.run(1);
    EXPECT_EQ(lineOf(rope).positions(), drawn) << "kept while nothing paints";
    presentation.setPainting(true);
    lab.context.run(1);
    // Compared with where the weight is now, not where it was put, since physics may have moved it
    // during the frames.
    EXPECT_EQ(lineOf(rope).positions().back(), weight.transform().position());
}

TEST(RopeRenderer, AFadeFromFullOpacityRemovesTheRopeOnItsFortyNinthFrame) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 3, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0});
    Ref<Rope> rope = &lab.rope(pin, weight);
    Ref<GameObject> owned = &weight;  // not tagged: it goes with the rope
    lab.context.run(5);
    rope->Renderer()->isFading = true;

    lab.context.run(1);
    // Each fading frame multiplies alpha by 0.94 and leaves the colour channels as they are.
    EXPECT_FLOAT_EQ(lineOf(*rope).startColor.a, 0.94f);
    EXPECT_FLOAT_EQ(lineOf(*rope).endColor.a, 0.94f);
    EXPECT_EQ(lineOf(*rope).endColor.r, 1.0f);
    // With the frame above this makes 48. Alpha is then 0.94^48, about 0.051; the next step would
    // bring it to about 0.048, and that is the frame on which the rope goes.
    lab.context.run(47);
    ASSERT_TRUE(rope) << "still there after 48 fading frames";
    EXPECT_NEAR(lineOf(*rope).startColor.a, std::pow(0.94f, 48.0f), 1e-4f);
    lab.context.run(1);
    // These references turn false once their objects are destroyed, so they can be tested after
    // the rope is gone.
    EXPECT_FALSE(rope);
    EXPECT_FALSE(owned);
    EXPECT_NE(GameObject::Find("Pin"), nullptr);  // a "Node" pin is not the rope's to take
}

}  // namespace

namespace {

TEST(RopeRenderer, ThePatternFollowsTheLineMarksCutEndsAndFadesWithIt) {
    RopeLab lab{"rope/lab.json", TestContext::paintingOptions()};  // the line is made in painted frames
    Tarnel::RopeManager::Instance->dencity = 0.25f;
    GameObject& pin = lab.anchor("Pin", {0, 3, 0}, "Node", Body::None);
    GameObject& weight = lab.anchor("Weight", {0, 0, 0}, "Solid");
    Rope& rope = lab.rope(pin, weight);
    lab.age();
    LinePattern& pattern = *rope.Renderer()->pattern;
    EXPECT_EQ(pattern.positions(), lineOf(rope).positions());
    EXPECT_FALSE(pattern.capStart || pattern.capEnd) << "both ends are tied";

    Ref<GameObject> middle = rope.ChainList()[rope.ChainList().size() / 2];
    rope.Cut(middle, middle->transform().position());
    lab.context.run(2);
    std::vector<Tarnel::Rope*> pieces = FindObjectsOfType<Tarnel::Rope>();
    ASSERT_EQ(pieces.size(), 2u);
    for (Tarnel::Rope* piece : pieces) {
        const LinePattern& marks = *piece->Renderer()->pattern;
        bool freeAtA = piece->ChainList().front()->CompareTag("Chain");
        bool freeAtB = piece->ChainList().back()->CompareTag("Chain");
        EXPECT_TRUE(freeAtA != freeAtB) << "each piece has one cut end";
        EXPECT_EQ(marks.capStart, freeAtA);
        EXPECT_EQ(marks.capEnd, freeAtB);
    }

    Tarnel::Rope& piece = *pieces.front();
    EXPECT_TRUE(lineOf(piece).hidden) << "opaque twists cover the thin line";
    // A piece shorter than two twists is not covered end to end.
    const auto& links = piece.ChainList();
    piece.Renderer()->DrawRope({links[0], links[0]});
    EXPECT_FALSE(lineOf(piece).hidden);
    piece.Renderer()->DrawRope(links);
    piece.Renderer()->isFading = true;
    lab.context.run(3);
    EXPECT_FLOAT_EQ(piece.Renderer()->pattern->color.a, lineOf(piece).startColor.a);
    EXPECT_LT(piece.Renderer()->pattern->color.a, 1.0f);
    EXPECT_FALSE(lineOf(piece).hidden) << "the line shows through fading twists";
}

}  // namespace
