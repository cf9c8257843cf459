// The menu's stage select over the shipped menu and build list: a chosen
// open stage is the one that loads; a locked one stores and loads nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/Progress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneManager.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Text.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/ShellTestSupport.h"
#include "shell/StageSelect.h"

using namespace ShellTest;

namespace {

// Runs frames until `done` holds, at most `frames` of them.
template <typename Done>
bool runUntil(TestContext& context, Done done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        context.run(1);
    }
    return done();
}

std::string activeName(TestContext& context) {
    Scene* scene = context.engine->scenes().activeScene();
    return scene ? scene->name() : "";
}

// The menu as a launch reaches it: through the splash, which makes what
// the stages keep.
void launchToMenu(TestContext& context) {
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[0], 0);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeName(context) == "Main Menu"; }, 600));
    context.run(1);
}

void click(const std::string& name) {
    GameObject* found = object(name);
    ASSERT_NE(found, nullptr) << name;
    found->GetComponent<Button>()->Click();
}

}  // namespace

TEST(StageSelect, AChosenStageLoadsAndOneBeyondTheFurthestCannotBeChosen) {
    struct Case {
        int furthest;  // stored under our key, 0: never stored
        int next;      // stored as the next stage
        int chosen;
        bool loads;
    };
    // Stands for the build list's last stage, and one past it.
    constexpr int last = -100;
    const Case cases[] = {
        {9, 4, 7, true},               // an earlier stage than the next one
        {9, 4, 9, true},               // the furthest itself
        {9, 4, 10, false},             // one beyond
        {0, 12, 12, true},             // progress from before the key counts as reached
        {0, 1, 2, false},              // a first launch has only stage 1
        {last, last + 1, last, true},  // after the last stage every stage stays open
    };
    for (Case c : cases) {
        ShellContext context;
        int count = Tarnel::Progress::current().stageCount();
        for (int* value : {&c.furthest, &c.next, &c.chosen})
            if (*value <= last + 1) *value += count - last;
        SCOPED_TRACE("furthest " + std::to_string(c.furthest) + ", next " + std::to_string(c.next) + ", chosen " +
                     std::to_string(c.chosen));
        launchToMenu(context);
        // The splash's holder starts from an empty store: progress goes in after it.
        if (shown("Consent Notice")) tap(*context.engine, "Got It Button");
        if (c.furthest) PlayerPrefs::SetInt(Tarnel::ProgressKeys::furthest, c.furthest);
        PlayerPrefs::SetInt(Tarnel::ProgressKeys::next, c.next);
        click("Stages Button");
        ASSERT_TRUE(shown("Stage Select Panel"));
        GameObject* tile = object("Stage " + std::to_string(c.chosen));
        ASSERT_NE(tile, nullptr);
        StageSelectButton* button = tile->GetComponent<StageSelectButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->lockIcon->activeSelf(), !c.loads) << "a lock on every locked tile";
        EXPECT_EQ(button->label->activeSelf(), c.loads);
        Vector2 restAt = tile->GetComponent<RectTransform>()->anchoredPosition;
        click("Stage " + std::to_string(c.chosen));
        EXPECT_EQ(button->isShaking(), !c.loads) << "a locked tile answers the tap with a shake";
        EXPECT_EQ(context.engine->module<AudioSystem>().playCount("locked"), c.loads ? 0u : 1u) << "and a knock";
        if (!c.loads) {
            context.runSeconds(0.1f);
            EXPECT_NE(tile->GetComponent<RectTransform>()->anchoredPosition.x, restAt.x);
            context.runSeconds(button->shakeSeconds);
            EXPECT_EQ(tile->GetComponent<RectTransform>()->anchoredPosition, restAt) << "back in its place";
            EXPECT_FALSE(FindObjectOfType<StageSelect>()->Choose(c.chosen)) << "not even past the tile";
        }
        if (c.loads) {
            EXPECT_EQ(PlayerPrefs::GetInt(Tarnel::ProgressKeys::next, 0), c.chosen);
            // By its place in the build list: a scene's name is the designer's text.
            auto activeIndex = [&] {
                Scene* scene = context.engine->scenes().activeScene();
                return scene ? scene->buildIndex() : -1;
            };
            EXPECT_TRUE(runUntil(
                context, [&] { return activeIndex() == c.chosen + 2; }, 600))
                << activeName(context);
        } else {
            EXPECT_EQ(PlayerPrefs::GetInt(Tarnel::ProgressKeys::next, 0), c.next) << "a locked stage stores nothing";
            context.run(30);
            EXPECT_EQ(activeName(context), "Main Menu");
            EXPECT_TRUE(shown("Stage Select Panel"));
        }
    }
}

TEST(StageSelect, AWinRaisesTheFurthestStageButNeverLowersItPastTheLast) {
    struct Case {
        int stored;
        int reached;
        int furthest;
    };
    // Counted back from the build list's last stage.
    constexpr int last = -100;
    const Case cases[] = {{5, 7, 7}, {5, 3, 5}, {last - 1, last + 1, last}, {1, 2, 2}};
    for (Case c : cases) {
        ShellContext context;
        int count = Tarnel::Progress::current().stageCount();
        for (int* value : {&c.stored, &c.reached, &c.furthest})
            if (*value <= last + 1) *value += count - last;
        SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.reached));
        PlayerPrefs::SetInt(Tarnel::ProgressKeys::furthest, c.stored);
        PlayerPrefs::SetInt(Tarnel::ProgressKeys::next, 1);
        Tarnel::Progress::current().recordReached(c.reached);
        EXPECT_EQ(Tarnel::Progress::current().furthest(), c.furthest);
    }
}

TEST(StageSelect, OpenTilesShowTheirBestStarsAndThePanelTheTotal) {
    ShellContext context;
    launchToMenu(context);
    if (shown("Consent Notice")) tap(*context.engine, "Got It Button");
    PlayerPrefs::SetInt(Tarnel::ProgressKeys::furthest, 3);
    Tarnel::Progress::current().recordStars(1, 3);
    Tarnel::Progress::current().recordStars(2, 1);
    Tarnel::Progress::current().recordStars(2, 0);  // a worse result never lowers the best
    PlayerPrefs::SetInt("Stars9", 2);               // out of reach, yet won once: it counts
    click("Stages Button");
    ASSERT_TRUE(shown("Stage Select Panel"));
    struct Case {
        int stage;
        int lit;  // -1: no stars shown (locked)
    };
    for (Case c : {Case{1, 3}, Case{2, 1}, Case{3, 0}, Case{4, -1}}) {
        SCOPED_TRACE(c.stage);
        StageSelectButton& tile = *object("Stage " + std::to_string(c.stage))->GetComponent<StageSelectButton>();
        ASSERT_EQ(tile.stars.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tile.stars[i]->gameObject().activeSelf(), c.lit >= 0);
            if (c.lit < 0) continue;
            // An unlit star is the empty slot that reads on every tile.
            const StageSelect& select = *tile.select;
            EXPECT_EQ(tile.stars[i]->sprite, i < c.lit ? select.litStar : select.unlitStar) << "star " << i;
        }
    }
    EXPECT_EQ(FindObjectOfType<StageSelect>()->totalText->text,
              "6 / " + std::to_string(3 * Tarnel::Progress::current().stageCount()));
}

// Tiles are made for the build list's stages, twenty a page, and the
// select opens on the page of the furthest stage.
TEST(StageSelect, TilesFollowTheStageCountInPagesOfTwenty) {
    ShellContext context;
    launchToMenu(context);
    if (shown("Consent Notice")) tap(*context.engine, "Got It Button");
    int count = Tarnel::Progress::current().stageCount();
    ASSERT_GT(count, 20) << "this test pages through more than one page";
    PlayerPrefs::SetInt(Tarnel::ProgressKeys::furthest, 21);
    click("Stages Button");
    StageSelect& select = *FindObjectOfType<StageSelect>();
    auto shownStages = [&] {
        std::vector<int> stages;
        for (StageSelectButton* tile : select.tiles->GetComponentsInChildren<StageSelectButton>(true))
            if (tile->gameObject().activeInHierarchy()) stages.push_back(tile->stage);
        return stages;
    };
    EXPECT_EQ(select.tiles->GetComponentsInChildren<StageSelectButton>(true).size(), static_cast<size_t>(count));
    EXPECT_EQ(select.page(), 1) << "stage 21 is on the second page";
    EXPECT_EQ(select.titleText->text, "Put it together") << "each page's title names its group";
    std::vector<int> second = shownStages();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), 21);
    EXPECT_EQ(second.back(), std::min(count, 40));
    EXPECT_EQ(object("Stage 21")->GetComponentInChildren<Text>()->text, "21") << "each tile shows its number";
    ASSERT_NE(object("Previous Page Button"), nullptr);
    click("Previous Page Button");
    std::vector<int> first = shownStages();
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(first.front(), 1);
    EXPECT_FALSE(object("Previous Page Button")->activeSelf()) << "none before the first page";
    EXPECT_EQ(select.titleText->text, "Learn the ropes");
    EXPECT_TRUE(object("Next Page Button")->activeSelf());
    // The second row starts a row of five lower.
    EXPECT_EQ(object("Stage 6")->GetComponent<RectTransform>()->anchoredPosition.x,
              object("Stage 1")->GetComponent<RectTransform>()->anchoredPosition.x);
    EXPECT_LT(object("Stage 6")->GetComponent<RectTransform>()->anchoredPosition.y,
              object("Stage 1")->GetComponent<RectTransform>()->anchoredPosition.y);
}

TEST(StageSelect, TheBackKeyClosesThePanelBeforeTheMenuAsksToQuit) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    tap(*context.engine, "Stages Button");
    ASSERT_TRUE(shown("Stage Select Panel"));
    context.engine->backKey().press();
    context.run(1);
    EXPECT_FALSE(shown("Stage Select Panel"));
    EXPECT_FALSE(shown("Exit Panel")) << "one press, one panel";
    context.engine->backKey().press();
    context.run(1);
    EXPECT_TRUE(shown("Exit Panel")) << "with the panel gone the menu answers again";
}
