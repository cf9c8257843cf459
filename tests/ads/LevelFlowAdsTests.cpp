/*
 * Plays the stage flow from the loader against fake ad services and checks which ad calls the
 * opening, a win, a loss and a restart make. Flow opens the loader; a test then sets what the
 * fakes report as ready, empties the call record with take(), performs one game operation and
 * compares the new calls in order. Readiness has to be set before the operation, because the flow
 * chooses its ad while the operation runs.
 */
#include <gtest/gtest.h>

#include "ads/Admob_Initialization.h"
#include "game/GameTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/PlayerPrefs.h"

using namespace AdsTest;
using namespace GameTest;
using Tarnel::GameManager;

namespace {
// The game's fixture flow (loader with holder, coordinator and manager,
// then stages A..C) against fake ad services.
struct Flow {
    // Declared first because the constructor hands this context to the scene helpers.
    FakeAds ads;

    Flow() {
        useFlowScenes(ads.context, flowStages, "flow/loader_ads.json");
        openLoader(ads.context);
    }
    GameManager& manager() { return *GameManager::Instance; }
    // Runs frames until the first stage is active and the game is not over, and returns whether
    // that was reached. After a loss it therefore waits for the reload too.
    bool playing() {
        return runUntil(ads.context,
                        [&] { return activeIndex(ads.context) == firstStageIndex && !manager().isGameOver(); });
    }
    // Sets both the service's flag and the current interstitial, because a win with nothing loaded
    // requests a new one. In the win test the second Win() must find that one unloaded as well, or
    // its calls would differ from the first.
    void setInterstitialLoaded(bool loaded) {
        ads.primary->interstitialsLoaded = loaded;
        ads.primary->interstitial->loaded = loaded;
    }
};
}  // namespace

// The second service is asked first. If it is ready its ad is shown; otherwise a loaded
// interstitial is shown, and with neither a new interstitial is requested and nothing is shown.
TEST(LevelFlowAds, OpeningAdComesBeforeTheFirstLoad) {
    struct Case {
        bool secondReady;
        bool interstitialLoaded;
        Calls expected;
    };
    const Case cases[] = {
        {true, true, {"second ready? default", "second show default"}},
        {false, true, {"second ready? default", "interstitial show"}},
        {false, false, {"second ready? default", "interstitial test/interstitial", "interstitial load"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        Flow flow;
        flow.ads.second->ready = c.secondReady;
        flow.setInterstitialLoaded(c.interstitialLoaded);
        flow.ads.take();
        flow.ads.context.run(1);
        EXPECT_EQ(flow.ads.take(), c.expected);
        EXPECT_TRUE(flow.playing()) << "the stages start whatever the ad did";
    }
}

// Here the order is reversed: the interstitial comes first, and the second service is asked only
// when none is loaded. A replacement interstitial is requested before that fallback.
TEST(LevelFlowAds, WinAdRunsOnEveryWinCallEvenWhenTheWinIsNotRepeated) {
    struct Case {
        bool interstitialLoaded;
        bool secondReady;
        Calls expected;
    };
    const Case cases[] = {
        {true, true, {"interstitial show"}},
        {false,
         true,
         {"interstitial test/interstitial", "interstitial load", "second ready? default", "second show default"}},
        {false, false, {"interstitial test/interstitial", "interstitial load", "second ready? default"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        Flow flow;
        ASSERT_TRUE(flow.playing());
        flow.setInterstitialLoaded(c.interstitialLoaded);
        flow.ads.second->ready = c.secondReady;
        flow.ads.take();
        flow.manager().Win();
        EXPECT_EQ(flow.ads.take(), c.expected);
        // Read after the first win has stored its progress, so the later comparison isolates what
        // the second win does.
        int stored = PlayerPrefs::GetInt("LastLevel");
        flow.manager().Win();
        EXPECT_EQ(flow.ads.take(), c.expected) << "the second win still runs its ad";
        EXPECT_EQ(PlayerPrefs::GetInt("LastLevel"), stored) << "but stores nothing more";
    }
}

TEST(LevelFlowAds, EachLossAsksTheSecondServiceOnceAndOnlyTheFirstReloads) {
    Flow flow;
    ASSERT_TRUE(flow.playing());
    flow.setInterstitialLoaded(false);
    flow.ads.take();
    flow.manager().Lost();
    // Two steps make this pair: the loss itself shows the second service's ad, and the restart it
    // starts shows the interstitial. The further losses add just the first half.
    EXPECT_EQ(flow.ads.take(), (Calls{"second show default", "interstitial show"}))
        << "no readiness test before the loss ad; the restart ad shows without an availability test";
    flow.manager().Lost();
    flow.manager().Lost();
    EXPECT_EQ(flow.ads.take(), (Calls{"second show default", "second show default"}));
    ASSERT_TRUE(flow.playing());
    // Activation one is the original start of the stage and activation two the reload, so three
    // losses led to a single restart.
    EXPECT_EQ(activations(flow.ads.context, firstStageIndex), 2u) << "one reload";
}

TEST(LevelFlowAds, RestartShowsTheInterstitialWithoutATest) {
    Flow flow;
    ASSERT_TRUE(flow.playing());
    flow.ads.take();
    flow.manager().Restart();
    EXPECT_EQ(flow.ads.take(), Calls{"interstitial show"});
}

TEST(LevelFlowAds, WithoutACoordinatorTheOperationStopsAtItsAdStep) {
    Flow flow;
    ASSERT_TRUE(flow.playing());
    // Removing the coordinator after the stage is running lets the flow start normally and leaves
    // Win() as the first operation to miss it.
    Destroy(GameObject::Find("Ad Coordinator"));
    flow.ads.context.run(1);
    ASSERT_FALSE(Admob_Initialization::_instance);
    // The exception leaves Win() at its ad step, so the steps after it, among them the game-over
    // state and the win sound, are not reached.
    EXPECT_THROW(flow.manager().Win(), ConfigurationError);
    EXPECT_FALSE(flow.manager().isGameOver()) << "the win bookkeeping comes after the ad step";
    EXPECT_EQ(plays(flow.ads.context, "win"), 0u);
}
