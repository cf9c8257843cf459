// A stage tip stays up until the first rope is really cut: a cut the rope
// refuses (too young) leaves it, the first accepted one takes it away.
#include <gtest/gtest.h>

#include "RopeTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/RectTransform.h"
#include "rope/Rope.h"
#include "rope/StageTip.h"

using Tarnel::Rope;
using Tarnel::StageTip;

// The tip and the rope are never introduced to each other here, so the tip has to notice the cut
// by itself.
TEST(StageTip, ShowsUntilTheFirstAcceptedCut) {
    RopeLab lab;
    GameObject& pin = lab.anchor("Pin", {0, 4, 0}, "Node", Body::None);
    GameObject& prop = lab.anchor("Prop", {0, 0, 0});
    Ref<Rope> rope = &lab.rope(pin, prop);
    GameObject& caption = GameObject::Create("Tip Caption");
    // Hidden at the start, so finding it active after one frame shows that the tip switched it on.
    caption.SetActive(false);
    StageTip& tip = GameObject::Create("Tip").AddComponent<StageTip>();
    tip.text = "Spikes kill. Drop him beside them.";
    tip.caption = &caption;
    lab.context.run(1);
    EXPECT_TRUE(tip.isShown());
    EXPECT_TRUE(caption.activeSelf());

    // Only one frame has run since the rope was made, so this cut is refused and the tip must
    // ignore the attempt.
    rope->Cut(rope->ChainList()[2], {});  // refused: the rope is too young
    lab.context.run(1);
    EXPECT_TRUE(caption.activeSelf()) << "a refused cut is not a cut";

    lab.context.run(20);
    // Without this check a rope that still refused would fail further down, looking like a fault
    // of the tip.
    ASSERT_TRUE(rope->CanBeCut());
    rope->Cut(rope->ChainList()[2], {});
    lab.context.run(1);
    EXPECT_FALSE(tip.isShown());
    EXPECT_FALSE(caption.activeSelf());
}

TEST(StageTip, WithoutTextShowsNothing) {
    RopeLab lab;
    GameObject& caption = GameObject::Create("Tip Caption");
    StageTip& tip = GameObject::Create("Tip").AddComponent<StageTip>();
    tip.caption = &caption;
    lab.context.run(1);
    // The caption is not switched off beforehand as in the first test, so its being inactive is
    // the tip's doing.
    EXPECT_FALSE(tip.isShown());
    EXPECT_FALSE(caption.activeSelf());
}

TEST(StageTip, ItsCaptionSitsWhereTheStageLeavesRoom) {
    struct Case {
        float height;
        float y;  // of the caption once shown
    };
    // A height of 590 moves the caption from 180 to 590, while -1 means no height of its own and
    // leaves it at 180.
    for (Case c : {Case{590, 590}, Case{-1, 180}}) {
        SCOPED_TRACE(c.height);
        RopeLab lab;
        GameObject& caption = GameObject::Create("Tip Caption");
        caption.AddComponent<RectTransform>().anchoredPosition = {0, 180};
        StageTip& tip = GameObject::Create("Tip").AddComponent<StageTip>();
        tip.text = "Drop the crate first to fill the pit.";
        tip.caption = &caption;
        // Set before the first frame, because the position is read after a single one.
        tip.height = c.height;
        lab.context.run(1);
        EXPECT_FLOAT_EQ(caption.GetComponent<RectTransform>()->anchoredPosition.y, c.y);
    }
}
