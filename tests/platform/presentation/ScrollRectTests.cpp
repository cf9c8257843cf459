// The scrolling list: a content area that stacks and sizes itself, a frame
// that clips its drawing and its clicks, drags that follow the finger and
// take the press from the button under it, inertia and the spring back.
#include <gtest/gtest.h>

#include <functional>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/ScrollRect.h"
#include "platform/presentation/StackLayout.h"

namespace {
// Each test gets its own engine on the list scene, with the found components kept as plain
// pointers into that scene. Taps are recorded in `clicked` by entry number, in the order they
// arrive, so a test can tell which button reacted and how often.
class ScrollListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        loadPresentationFixture(context, "scroll_list.json");
        context.engine->module<PresentationModule>();
        scroll = GameObject::Find("Viewport")->GetComponent<ScrollRect>();
        content = GameObject::Find("Content")->GetComponent<RectTransform>();
        for (int i = 0; i < 6; ++i) {
            auto* button = GameObject::Find("Entry " + std::to_string(i))->GetComponent<Button>();
            // The index is captured by value, so each listener reports its own entry after the
            // loop variable has moved on.
            button->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        context.run(1);
    }
    // One pointer step a frame: press at `from`, move to `to` in `frames`
    // even steps, release there (or hold on).
    void drag(Vector2 from, Vector2 to, int frames, bool release = true) {
        // The press takes a frame of its own before any movement. With `frames` 0 the loop is
        // skipped, and press and release at one point make a tap.
        context.pointerStep([from](PointerState& p) { p.press(from); });
        for (int i = 1; i <= frames; ++i) {
            // Counting from 1 to `frames` leaves out the press point and lands the last step
            // exactly on `to`; the cast keeps the fraction from being cut to 0 by integer
            // division.
            Vector2 at = Vector2::Lerp(from, to, static_cast<float>(i) / frames);
            context.pointerStep([at](PointerState& p) { p.move(at); });
        }
        if (release) context.pointerStep([to](PointerState& p) { p.release(to); });
    }
    // Zero at the top of the list, growing as the content moves up to show later entries.
    float offset() const { return content->anchoredPosition.y; }

    TestContext context;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicked;
    // The frame spans x 160..560 and y 490..790; its content starts at the top.
    const Vector2 centre{360, 640};
    // The content is 6 x 100 + 5 x 10 + 2 x 5 = 660 high and the frame 790 - 490 = 300, which
    // leaves 360 to scroll.
    const float maxOffset = 660 - 300;  // 6 entries of 100, 5 gaps of 10, padding 5 twice
};
}  // namespace

TEST_F(ScrollListFixture, TheContentStacksItsEntriesAndSizesItselfToThem) {
    EXPECT_FLOAT_EQ(content->rect().height, 660.0f);
    for (int i = 0; i < 6; ++i) {
        auto* entry = GameObject::Find("Entry " + std::to_string(i))->GetComponent<RectTransform>();
        // Each entry's top lies one entry and one gap, 110, below the one before: 785 for entry 0,
        // 565 for entry 2, 455 for entry 3.
        EXPECT_FLOAT_EQ(entry->canvasRect().yMax(), 790.0f - 5.0f - 110.0f * i) << "entry " << i;
    }
    // A hidden entry takes no room.
    GameObject::Find("Entry 0")->SetActive(false);
    context.run(1);
    // The hidden entry gives back its 100 and one gap of 10.
    EXPECT_FLOAT_EQ(content->rect().height, 550.0f);
}

TEST_F(ScrollListFixture, ADragMovesTheContentWithTheFingerAndItGlidesOnAfterRelease) {
    // The finger stays down here, so the offset is compared with its travel before inertia can add
    // to it.
    drag(centre, centre + Vector2{0, 120}, 6, false);
    EXPECT_NEAR(offset(), 120.0f, 1.0f);
    EXPECT_TRUE(scroll->isDragging());
    context.pointerStep([this](PointerState& p) { p.release(centre + Vector2{0, 120}); });
    float atRelease = offset();
    EXPECT_GT(scroll->velocity().y, 0.0f);
    context.run(10);
    EXPECT_GT(offset(), atRelease) << "inertia carries it on";
    context.runSeconds(4);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0.0f);
    EXPECT_GE(offset(), 0.0f);
    EXPECT_LE(offset(), maxOffset + 0.5f);
    // The press at y 640 landed on entry 1, which spans 575 to 675, so its button would have
    // reported a click had the drag not taken the press.
    EXPECT_TRUE(clicked.empty()) << "a drag is no tap";
}

TEST_F(ScrollListFixture, PastEitherEndTheContentSpringsBackInsideTheFrame) {
    struct Case {
        const char* name;
        Vector2 move;
        float restsAt;
    };
    const std::vector<Case> cases = {
        {"pulled down from the top", {0, -200}, 0.0f},
        {"flung far past the bottom", {0, 280}, maxOffset},
    };
    // The cases share one scene: the second starts from the top, where the first came to rest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.restsAt > 0) {
            // Each drag runs from y 500 to 920, a travel of 420 against a range of 360, and three
            // in a row push hard against the bottom end. The finger leaves the frame at 790 on the
            // way.
            for (int i = 0; i < 3; ++i) drag(centre - Vector2{0, 140}, centre + c.move, 4);
        } else {
            drag(centre, centre + c.move, 8);
        }
        context.runSeconds(3);
        EXPECT_NEAR(offset(), c.restsAt, 0.5f);
    }
}

TEST_F(ScrollListFixture, ATapClicksTheEntryUnderItButNotOneClippedAway) {
    struct Case {
        const char* name;
        Vector2 at;
        std::vector<int> clicks;
    };
    // At rest entry 2 spans y 465 to 565 and the frame ends at 490, so 500 and 470 hit the same
    // button on either side of the clip edge. Entry 3 spans 355 to 455, wholly outside.
    const std::vector<Case> cases = {
        {"visible entry", {360, 735}, {0}},
        {"entry partly in the frame, tapped inside", {360, 500}, {2}},
        {"same entry, tapped below the frame", {360, 470}, {}},
        {"entry wholly below the frame", {360, 400}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        drag(c.at, c.at, 0);
        EXPECT_EQ(clicked, c.clicks);
    }
}

TEST_F(ScrollListFixture, EntriesAreDrawnOnlyInsideTheFrame) {
    PresentationModule& module = PresentationModule::of(*context.engine);
    // Pixels come from a painted frame, so painting is switched on and a frame run before any is
    // read.
    module.setPainting(true);
    context.run(1);
    EXPECT_TRUE(colourNear(module.pixel(360, 735), Color{0xe0 / 255.0f, 0x31 / 255.0f, 0x31 / 255.0f, 1}));
    EXPECT_TRUE(colourNear(module.pixel(360, 500), Color{0x19 / 255.0f, 0x71 / 255.0f, 0xc2 / 255.0f, 1}));
    EXPECT_TRUE(colourNear(module.pixel(360, 470), Color::black())) << "entry 2 below the frame";
    EXPECT_TRUE(colourNear(module.pixel(360, 400), Color::black())) << "entry 3";
    EXPECT_TRUE(colourNear(module.pixel(150, 735), Color::black())) << "left of the frame";
}
