/*
 * Drives the ad coordinator against fake ad services and checks which requests it makes, in which
 * order, and how it answers the events raised on its ads. A test loads a small scene whose
 * coordinator sends its requests as it is enabled, then reads the recorded service calls with
 * take() or the captured log. Events are raised by hand on the fake banner, interstitial and
 * rewarded video. The coordinator keeps its instance and ads in statics, as do the sound setting
 * and the reward receiver, so tests save, reset or overwrite those they depend on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/Admob_Initialization.h"
#include "ads/InilizationRewardedVideo.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsTestSupport.h"
#include "shell/SOUNDBTN.h"

using namespace AdsTest;

namespace {
// SOUNDBTN::val is static and outlives a test, so the value found at construction is put back when
// the guard leaves scope, also when an ASSERT ends the test early.
struct SoundState {
    int32_t saved = SOUNDBTN::val;
    ~SoundState() { SOUNDBTN::val = saved; }
};
}  // namespace

// The second take() also proves what is not repeated: initialising the second service appears
// after the load but not after a disable and enable, while the other six calls come again in the
// same order.
TEST(Admob_Initialization, EnablingRequestsVideoInterstitialAndBannerInOrderThenPublishesItself) {
    FakeAds ads;
    ads.load("holder.json");
    EXPECT_EQ(ads.take(),
              (Calls{"second initialise 1000001", "rewarded load unit/rewarded", "interstitial unit/interstitial",
                     "interstitial load", "banner unit/banner smart Bottom", "banner load", "banner show"}))
        << "the banner is shown right after its load is asked for, without waiting";
    ASSERT_TRUE(Admob_Initialization::_instance);
    // The published statics must be the very objects the fake handed out, hence the pointer
    // comparison.
    EXPECT_EQ(Admob_Initialization::interstitial.get(), ads.primary->interstitial.get());
    EXPECT_EQ(Admob_Initialization::bannerView.get(), ads.primary->banner.get());

    // Enabling again repeats the requests: a fresh interstitial and banner.
    Admob_Initialization& coordinator = *Admob_Initialization::_instance;
    coordinator.setEnabled(false);
    coordinator.setEnabled(true);
    EXPECT_EQ(ads.take(), (Calls{"rewarded load unit/rewarded", "interstitial unit/interstitial", "interstitial load",
                                 "banner unit/banner smart Bottom", "banner load", "banner show"}));
}

TEST(Admob_Initialization, EnabledBeforeAnyHolderLogsTheFailuresAndStaysUnpublished) {
    FakeAds ads;
    // This scene has a coordinator but no AdsValues holder, so there are no unit names to request
    // with. Even the second service must stay uninitialised, which the empty call list covers.
    ads.load("coordinator_only.json");
    Calls calls = ads.take();
    EXPECT_EQ(calls, Calls{}) << "no load, no interstitial, no banner";
    EXPECT_FALSE(Admob_Initialization::_instance);
    // One line from the rewarded request's own guard, one from the enabling step.
    EXPECT_EQ(ads.count("there is no AdsValues holder"), 2u);
    EXPECT_FALSE(ads.logged("HandleAdLoaded"));
}

// Raises the events one at a time and compares the whole log line. Banner and interstitial share
// their texts, while the rewarded video has its own set.
TEST(Admob_Initialization, EveryEventWritesItsLine) {
    FakeAds ads;
    ads.load("holder.json");
    FakePrimary& primary = *ads.primary;
    const void* banner = primary.banner.get();
    const void* interstitial = primary.interstitial.get();
    const void* video = primary.rewarded.get();
    struct Case {
        std::function<void()> raise;
        std::string line;
    };
    const Case cases[] = {
        {[&] { primary.banner->OnAdLoaded.invoke(banner, {}); }, "HandleAdLoaded event received"},
        {[&] { primary.banner->OnAdFailedToLoad.invoke(banner, {"No fill"}); },
         "HandleFailedToReceiveAd event received with message: No fill"},
        {[&] { primary.banner->OnAdOpening.invoke(banner, {}); }, "HandleAdOpened event received"},
        {[&] { primary.banner->OnAdClosed.invoke(banner, {}); }, "HandleAdClosed event received"},
        {[&] { primary.banner->OnAdLeavingApplication.invoke(banner, {}); },
         "HandleAdLeavingApplication event received"},
        {[&] { primary.interstitial->OnAdLoaded.invoke(interstitial, {}); }, "HandleAdLoaded event received"},
        {[&] { primary.interstitial->OnAdFailedToLoad.invoke(interstitial, {"Network error"}); },
         "HandleFailedToReceiveAd event received with message: Network error"},
        {[&] { primary.interstitial->OnAdOpening.invoke(interstitial, {}); }, "HandleAdOpened event received"},
        {[&] { primary.interstitial->OnAdClosed.invoke(interstitial, {}); }, "HandleAdClosed event received"},
        {[&] { primary.interstitial->OnAdLeavingApplication.invoke(interstitial, {}); },
         "HandleAdLeavingApplication event received"},
        {[&] { primary.rewarded->OnAdLoaded.invoke(video, {}); }, "HandleRewardBasedVideoLoaded event received"},
        {[&] { primary.rewarded->OnAdFailedToLoad.invoke(video, {"No fill"}); },
         "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
        {[&] { primary.rewarded->OnAdOpening.invoke(video, {}); }, "HandleRewardBasedVideoOpened event received"},
        {[&] { primary.rewarded->OnAdStarted.invoke(video, {}); }, "HandleRewardBasedVideoStarted event received"},
        {[&] {
             // The amount is a floating-point number but a whole one is written without decimals:
             // 10 gives "10 coins", and 2.5 below gives "2.5 gems".
             primary.rewarded->OnAdRewarded.invoke(video, Reward{"coins", 10});
         },
         "HandleRewardBasedVideoRewarded event received for 10 coins"},
        {[&] {
             primary.rewarded->OnAdRewarded.invoke(video, Reward{"gems", 2.5});
         },
         "HandleRewardBasedVideoRewarded event received for 2.5 gems"},
        {[&] { primary.rewarded->OnAdClosed.invoke(video, {}); }, "HandleRewardBasedVideoClosed event received"},
        {[&] { primary.rewarded->OnAdLeavingApplication.invoke(video, {}); },
         "HandleRewardBasedVideoLeftApplication event received"},
    };
    // The shared video object is requested once more: still one line per event.
    Admob_Initialization::_instance->RequestRewardBasedVideo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Clearing just before the event makes the count exact: a handler attached twice would
        // leave two lines. The size is asserted, not merely expected, because the next check
        // indexes the first line.
        ads.context.engine->log().clearCaptured();
        c.raise();
        ASSERT_EQ(ads.context.engine->log().captured().size(), 1u);
        EXPECT_EQ(ads.context.engine->log().captured()[0].text, c.line);
    }
}

// Runs six combinations, three sound settings with two kinds of ad. With val 0 the volume stays at
// 0 after the close; with 1 or 2 it returns to 1.
TEST(Admob_Initialization, ClosingAFullScreenAdGivesTheSoundBackUnlessThePlayerSwitchedItOff) {
    SoundState restore;
    struct Case {
        int32_t val;
        float volumeAfter;
    };
    for (Case c : {Case{0, 0.0f}, Case{1, 1.0f}, Case{2, 1.0f}}) {
        for (bool video : {false, true}) {
            SCOPED_TRACE("val " + std::to_string(c.val) + (video ? ", rewarded video" : ", interstitial"));
            FakeAds ads;
            ads.load("holder.json");
            // Set after the scene has loaded, so nothing done during loading can replace the value
            // under test.
            SOUNDBTN::val = c.val;
            // Starting from silence makes the close handler's work visible: any volume above 0
            // afterwards must come from it.
            AudioListener::setVolume(0);
            if (video) ads.primary->rewarded->OnAdClosed.invoke(ads.primary->rewarded.get(), {});
            else ads.primary->interstitial->OnAdClosed.invoke(ads.primary->interstitial.get(), {});
            EXPECT_EQ(AudioListener::volume(), c.volumeAfter);
        }
    }
}

TEST(Admob_Initialization, AFailedLoadIsOnlyLoggedAndNeverRetried) {
    FakeAds ads;
    ads.load("holder.json");
    // Drops the start-up requests, so that the final take() holds just what followed the failures.
    ads.take();
    FakePrimary& primary = *ads.primary;
    primary.banner->OnAdFailedToLoad.invoke(primary.banner.get(), {"No fill"});
    primary.interstitial->OnAdFailedToLoad.invoke(primary.interstitial.get(), {"No fill"});
    primary.rewarded->OnAdFailedToLoad.invoke(primary.rewarded.get(), {"No fill"});
    // The interstitial is closed as well, since a close could also be a moment to ask for a new
    // ad; the empty list below shows that it is not.
    primary.interstitial->OnAdClosed.invoke(primary.interstitial.get(), {});
    // A minute of frames gives a delayed retry time to show itself.
    ads.context.runSeconds(60);
    EXPECT_EQ(ads.take(), Calls{});
}

TEST(Admob_Initialization, RewardReachesTheRecordedReceiverOnlyWhileItExists) {
    FakeAds ads;
    ads.load("holder.json");
    FakeRewarded& video = *ads.primary->rewarded;
    // No receiver recorded: the event only logs.
    InilizationRewardedVideo::callBackObject = nullptr;
    video.OnAdRewarded.invoke(&video, Reward{"Reward", 1});
    EXPECT_TRUE(ads.logged("HandleRewardBasedVideoRewarded event received for 1 Reward"));
    // An absent receiver is a normal case, so the last line logged must be information and not a
    // warning or error.
    EXPECT_TRUE(ads.context.engine->log().captured().back().level == Log::Level::Info);

    GameObject& gone = GameObject::Create("Gone");
    InilizationRewardedVideo::callBackObject = &gone;
    Destroy(gone);
    // One frame lets the destruction finish before the reward arrives, so the recorded receiver
    // refers to an object that no longer exists.
    ads.context.run(1);
    ads.context.engine->log().clearCaptured();
    video.OnAdRewarded.invoke(&video, Reward{"Reward", 1});
    ASSERT_EQ(ads.context.engine->log().captured().size(), 1u) << "a destroyed receiver gets nothing, not an error";
}

// Separates two kinds of method: showing or querying the interstitial and hiding the banner throw
// when nothing was requested, while showing or destroying the banner logs a line and returns.
TEST(Admob_Initialization, ShowsAndQueriesNeedTheirRequestFirst) {
    FakeAds ads;
    ads.load("coordinator_only.json");
    // The statics can still hold ads from an earlier test in the same process, and with them the
    // calls below would not meet the missing-request case.
    Admob_Initialization::interstitial.reset();
    Admob_Initialization::bannerView.reset();
    // The coordinator is looked up by object name because without a holder it never publishes
    // itself in _instance.
    GameObject& object = *GameObject::Find("Ad Coordinator");
    Admob_Initialization& coordinator = *object.GetComponent<Admob_Initialization>();
    EXPECT_THROW(coordinator.ShowInterstialAd(), ConfigurationError);
    EXPECT_THROW(coordinator.HasAdmobInterstialAvaible(), ConfigurationError);
    EXPECT_THROW(coordinator.HideBanner(), ConfigurationError);
    // The guarded ones log instead.
    ads.context.engine->log().clearCaptured();
    coordinator.ShowBanner();
    coordinator.DestoryBanner();
    // Two lines, one from ShowBanner and one from DestoryBanner.
    EXPECT_EQ(ads.count("no banner has been requested yet"), 2u);
}
