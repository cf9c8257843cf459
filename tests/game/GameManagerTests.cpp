/*
 * Drives the stage flow through load, win, loss, restart and return to the menu over small fixture
 * scenes. A test builds a Flow, which opens the loader, and most then wait in playing() until the
 * stage is active before they call Win, Lost, Restart or NextLevel. Results are read back from the
 * stored "LastLevel", the activation lines in the log, the sound counts and the manager's own
 * screen. GameManager::Instance and the manager's events are static, so listeners added to those
 * events have to be removed again.
 */
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "game/GameManager.h"
#include "game/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Assets.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Text.h"
#include "platform/services/PlayerPrefs.h"

using namespace GameTest;
using Tarnel::GameManager;

namespace {

// Brings up an engine with the loader scene open. The stored stage has to be written before
// openLoader, because the load reads it; 0 leaves the key absent, which the tests that ask HasKey
// rely on.
struct Flow {
    TestContext context;

    explicit Flow(int storedStage = 0) {
        if (storedStage) PlayerPrefs::SetInt("LastLevel", storedStage);
        useFlowScenes(context);
        openLoader(context);
    }

    // Looked up again on each call, since reopening the loader replaces the manager and a kept
    // reference would dangle. It needs a live Instance.
    GameManager& manager() { return *GameManager::Instance; }
    Animator& fade() { return *manager().fadeAnim; }
    std::string caption() { return manager().stageText->text; }
    bool winScreenShown() { return manager().winScreen->activeSelf(); }

    // Runs until the stage with that build index is active and playing.
    bool playing(int buildIndex) {
        // The index alone would not do: after a win it still names the won stage, and the
        // game-over state holds until the load has prepared the next one. The predicate is tried
        // before the first frame, so this can return without running any.
        return runUntil(context, [&] { return activeIndex(context) == buildIndex && !manager().isGameOver(); });
    }
};

}  // namespace

TEST(GameManager, NothingStoredStartsStageOneAtBuildIndexThree) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    EXPECT_EQ(flow.caption(), "STAGE 1");
    EXPECT_EQ(activations(flow.context, firstStageIndex), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel")) << "loading reads the progress, it does not write it";
}

// With three stages a stored 7 reads as stage 1, so build index 3 opens, while the stored 7 stays
// untouched.
TEST(GameManager, StoredValueAboveTheStageCountStartsStageOne) {
    Flow flow(7);
    ASSERT_TRUE(flow.playing(firstStageIndex));
    EXPECT_EQ(flow.caption(), "STAGE 1");
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 7);
}

// Stage n sits at build index 3 + n - 1, so a stored 2 opens index 4, "Stage B".
TEST(GameManager, CaptionAndSceneFollowTheStoredStage) {
    Flow flow(2);
    ASSERT_TRUE(flow.playing(firstStageIndex + 1));
    EXPECT_EQ(flow.context.engine->scenes().activeScene()->name(), "Stage B");
    EXPECT_EQ(flow.caption(), "STAGE 2");
}

TEST(GameManager, LoadRoutineFadesOutWaitsThenPreparesTheOverlayBeforeTheStageAppears) {
    Flow flow;
    Engine& engine = *flow.context.engine;
    struct Seen {
        // The starting values are the opposite of what the checks expect, so a listener that never
        // ran would fail them. The -1 times mean "not seen yet", as 0 could be a real time.
        float fadeOutAt = -1;
        float activatedAt = -1;
        bool fadeInSet = false;
        bool fadeOutCleared = false;
        std::string caption;
        bool gameOver = true;
        bool winScreenShown = true;
    } seen;
    // Takes the snapshot inside the activation itself. Looking after the frame would not show
    // whether the overlay was ready before the stage appeared.
    engine.scenes().onSceneActivated.add(&seen, [&](Scene& scene) {
        if (scene.buildIndex() != firstStageIndex) return;
        seen.activatedAt = Time::time();
        seen.fadeInSet = flow.fade().GetBool("FadeIn");
        seen.fadeOutCleared = !flow.fade().GetBool("FadeOut");
        seen.caption = flow.caption();
        seen.gameOver = flow.manager().isGameOver();
        seen.winScreenShown = flow.winScreenShown();
    });

    // Frame 1 leaves the loader untouched and frame 2 sets the fade-out, hence the frame count of
    // 2 below.
    flow.context.run(1);
    EXPECT_FALSE(flow.fade().GetBool("FadeOut")) << "the loader stays visible for one frame";
    ASSERT_TRUE(runUntil(
        flow.context, [&] { return flow.fade().GetBool("FadeOut"); }, 5));
    seen.fadeOutAt = Time::time();
    EXPECT_EQ(Time::frameCount(), 2u);

    ASSERT_TRUE(runUntil(
        flow.context, [&] { return seen.activatedAt >= 0; }, 120));
    // The lower bound gives way by 1e-4 for float rounding in the subtraction; the upper one
    // allows three headless frames, as the wait and the activation can only be noticed on frame
    // steps.
    float waited = seen.activatedAt - seen.fadeOutAt;
    EXPECT_GE(waited, 0.5f - 1e-4f);
    EXPECT_LE(waited, 0.5f + 3 * Engine::headlessFrameTime) << "load begins 0.5 s after the fade-out";
    EXPECT_TRUE(seen.fadeInSet) << "readiness runs LevelLoaded before activation";
    EXPECT_TRUE(seen.fadeOutCleared);
    EXPECT_EQ(seen.caption, "STAGE 1");
    EXPECT_FALSE(seen.gameOver);
    EXPECT_FALSE(seen.winScreenShown);
}

TEST(GameManager, KeptTreeSurvivesTheStageLoadWithItsChildrenAndState) {
    Flow flow;
    GameObject& root = flow.manager().gameObject();
    // The new name exists only in memory. A tree built again from the scene file would carry the
    // old one, so finding it later proves that this very child was kept.
    root.transform().GetChild(1).gameObject().setName("Caption (renamed)");
    ASSERT_TRUE(flow.playing(firstStageIndex));
    EXPECT_EQ(GameObject::Find("Loader Marker"), nullptr);
    EXPECT_NE(GameObject::Find("Stage A Marker"), nullptr);
    ASSERT_NE(GameObject::Find("Game Manager"), nullptr);
    EXPECT_EQ(&flow.manager().gameObject(), &root);
    EXPECT_NE(GameObject::Find("Caption (renamed)"), nullptr);
    EXPECT_EQ(root.transform().childCount(), 5);
}

TEST(GameManager, WinStoresProgressPlaysOnceAndShowsTheWinScreenAfterTwoSeconds) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    // A second win that counted would play the sound twice.
    flow.manager().Win();
    EXPECT_EQ(plays(flow.context, "win"), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2) << "stored once per win";
    EXPECT_GT(flow.manager().winEffect->particleCount(), 0);

    // 1.9 s and then 0.2 s bracket the two-second delay: hidden at 1.9, shown at 2.1.
    flow.context.runSeconds(1.9f);
    EXPECT_FALSE(flow.winScreenShown());
    flow.context.runSeconds(0.2f);
    EXPECT_TRUE(flow.winScreenShown());

    // Five idle seconds leave time for an unwanted advance to show up in the activation count.
    flow.context.runSeconds(5);
    EXPECT_EQ(activeIndex(flow.context), firstStageIndex) << "after a win nothing advances by itself";
    EXPECT_EQ(activations(flow.context, firstStageIndex + 1), 0u);

    flow.manager().NextLevel();
    ASSERT_TRUE(flow.playing(firstStageIndex + 1));
    EXPECT_EQ(flow.caption(), "STAGE 2");
    EXPECT_FALSE(flow.winScreenShown());
}

// Winning stage 3 of 3 stores 4, not 1. The wrap happens on reading: 4 is above the stage count,
// so the next load takes stage 1 at index 3.
TEST(GameManager, WinningTheLastStageWrapsToStageOne) {
    Flow flow(3);
    ASSERT_TRUE(flow.playing(firstStageIndex + 2));
    flow.manager().Win();
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 4);
    flow.manager().NextLevel();
    ASSERT_TRUE(flow.playing(firstStageIndex));
    EXPECT_EQ(flow.caption(), "STAGE 1");
}

TEST(GameManager, LostAfterWinChangesNothing) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    flow.manager().Lost();
    // Three seconds outlast the win screen's two-second delay, so the last check also shows that
    // the loss did not cancel it.
    flow.context.runSeconds(3);
    EXPECT_EQ(plays(flow.context, "lose"), 0u);
    EXPECT_EQ(activations(flow.context, firstStageIndex), 1u) << "no reload";
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2);
    EXPECT_TRUE(flow.winScreenShown());
}

TEST(GameManager, SeveralLossesPlayOneSoundAndReloadOnce) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    for (int i = 0; i < 3; ++i) flow.manager().Lost();
    EXPECT_EQ(plays(flow.context, "lose"), 1u);
    // The first start counts as one activation, so the single reload makes two. The two seconds
    // after it give the second and third loss time to cause another.
    ASSERT_TRUE(runUntil(flow.context, [&] { return activations(flow.context, firstStageIndex) == 2; }));
    flow.context.runSeconds(2);
    EXPECT_EQ(activations(flow.context, firstStageIndex), 2u);
    EXPECT_FALSE(flow.manager().isGameOver()) << "the reloaded stage is playing again";
    EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel"));
}

TEST(GameManager, RestartAfterWinReloadsTheWonStageWithItsOwnCaption) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    flow.manager().Restart();
    // The active index is 3 before and after the reload, so the activation count is what tells
    // that the stage was loaded again.
    ASSERT_TRUE(runUntil(flow.context, [&] { return activations(flow.context, firstStageIndex) == 2; }));
    EXPECT_EQ(activeIndex(flow.context), firstStageIndex);
    EXPECT_EQ(flow.caption(), "STAGE 1") << "the replayed stage, not the stored progress";
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2) << "the progress is kept";
}

// Both wins are of stage 1, so both lead to 1 + 1 = 2. Counting up from the stored value instead
// would give 3 and skip a stage.
TEST(GameManager, WinningAReplayedStageAgainStillLeadsToTheStageAfterIt) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    flow.manager().Restart();  // the win panel's Replay
    ASSERT_TRUE(runUntil(flow.context, [&] { return activations(flow.context, firstStageIndex) == 2; }));
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", 0), 2) << "the progress moves on once per stage";
    flow.manager().NextLevel();
    ASSERT_TRUE(flow.playing(firstStageIndex + 1));
    EXPECT_EQ(flow.caption(), "STAGE 2");
}

TEST(GameManager, ReturningToTheMenuRemovesTheTreeSoTheNextPlayHasOneManager) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    // A Ref turns false once its object is destroyed, so it can still be asked after the tree is
    // gone; a plain reference could not.
    Ref<GameObject> firstTree = flow.manager().gameObject();
    size_t listenersWhilePlaying = flow.context.engine->scenes().onSceneActivated.size();

    // LoadScene takes effect in the frame run after it, not at the call.
    flow.context.engine->scenes().LoadScene("Main Menu");
    flow.context.run(1);
    EXPECT_EQ(activeIndex(flow.context), 1);
    EXPECT_FALSE(firstTree) << "no manager tree is left over the menu";
    EXPECT_EQ(managerCount(), 0);
    EXPECT_EQ(flow.context.engine->scenes().onSceneActivated.size(), listenersWhilePlaying - 1)
        << "the destroyed manager no longer listens for activations";

    flow.context.engine->scenes().LoadScene("Loader");
    flow.context.run(1);
    EXPECT_EQ(managerCount(), 1);
    ASSERT_TRUE(flow.playing(firstStageIndex));
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(flow.caption(), "STAGE 1");
}

TEST(GameManager, OpeningTheLoaderAgainDuringPlayReplacesTheOldManager) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    Ref<GameManager> first = GameManager::Instance;
    flow.context.engine->scenes().LoadScene(loaderIndex);
    flow.context.run(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(managerCount(), 1);
    EXPECT_TRUE(GameManager::Instance);
}

TEST(GameManager, MissingProgressAssetStopsTheLoadWithAnError) {
    Flow flow;
    // Emptied before the first frame runs, so the load routine meets the missing asset. The 40
    // frames would be more than enough to show the start of a load that went on regardless.
    flow.manager().levelsDATA.reset();
    flow.context.run(40);
    EXPECT_EQ(activeIndex(flow.context), loaderIndex);
    bool named = false;
    for (const auto& line : flow.context.engine->log().captured())
        named |= line.level == Log::Level::Error && line.text.find("levelsDATA") != std::string::npos;
    EXPECT_TRUE(named) << "the configuration error names the empty field";
}

namespace {
// Joins every event of the stage flow and writes what it heard, with
// whether the stage was decided at that moment and the stored progress.
struct FlowListener {
    std::vector<std::string> heard;

    // The listener's own address is the key for each subscription, which lets the destructor drop
    // them all without keeping handles.
    FlowListener() {
        GameManager::started.add(this, [this] { hear("started"); });
        GameManager::won.add(this, [this] { hear("won"); });
        GameManager::lost.add(this, [this] { hear("lost"); });
        GameManager::restarted.add(this, [this] { hear("restarted"); });
        GameManager::progressed.add(this, [this](int next) { heard.push_back("progressed " + std::to_string(next)); });
    }
    // The events are static and outlive the test. A subscription left behind would call into a
    // destroyed listener when a later test raises the event.
    ~FlowListener() {
        GameManager::started.removeAll(this);
        GameManager::won.removeAll(this);
        GameManager::lost.removeAll(this);
        GameManager::restarted.removeAll(this);
        GameManager::progressed.removeAll(this);
    }
    void hear(const std::string& what) {
        // Instance is tested first, so an event heard without a live manager counts as undecided
        // instead of dereferencing null.
        bool decided = GameManager::Instance && GameManager::Instance->isGameOver();
        heard.push_back(what + (decided ? " decided" : "") + " at " +
                        std::to_string(PlayerPrefs::GetInt("LastLevel", 0)));
    }
};
}  // namespace

TEST(GameManager, EventsComeFirstInTheirOperationsOnEveryCall) {
    // Declared before the Flow, so it is subscribed when the load raises "started", and it is
    // destroyed after the engine.
    FlowListener listener;
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    flow.manager().Win();
    flow.manager().Win();
    flow.manager().Lost();
    flow.manager().Restart();
    ASSERT_TRUE(runUntil(flow.context, [&] { return activations(flow.context, firstStageIndex) == 2; }));
    flow.manager().Lost();
    flow.manager().Lost();
    // An entry such as "won at 0" pins the order: the event came while the stage was undecided and
    // nothing was stored. The second win reads "won decided at 2" and has no "progressed" after
    // it, as the first had already moved the progress.
    const std::vector<std::string> expected = {
        "started at 0",
        // Before the win is decided and stored; a repeated win is heard too.
        "won at 0",
        "progressed 2",
        "won decided at 2",
        "lost decided at 2",
        "restarted decided at 2",
        // A loss restarts once; the second loss is heard but changes nothing.
        "lost at 2",
        "restarted decided at 2",
        "lost decided at 2",
    };
    EXPECT_EQ(listener.heard, expected);
}

TEST(GameManager, AListenerThatThrowsStopsTheOperation) {
    Flow flow;
    ASSERT_TRUE(flow.playing(firstStageIndex));
    // Only the address matters, as the key to remove the listener by.
    const char owner = 0;
    GameManager::won.add(&owner, [] { throw ConfigurationError("no ad coordinator"); });
    EXPECT_THROW(flow.manager().Win(), ConfigurationError);
    // Has to go before the next test, or the static event would throw there too.
    GameManager::won.removeAll(&owner);
    // Win raises its event before it decides or stores anything, so the exception leaves the stage
    // open and the key absent.
    EXPECT_FALSE(flow.manager().isGameOver());
    EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel")) << "nothing stored past the failed step";
}
