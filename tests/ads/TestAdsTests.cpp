#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Text.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdPacing.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/Ping.h"
#include "shell/InternetConnectivity.h"
#include "shell/SOUNDBTN.h"

using namespace AdsTest;

namespace {
// The shipped panel on the desktop stand-ins, with a local ping that
// answers in `pingMilliseconds` (or never, when negative).
struct Panel {
    TestContext context;
    // Read when a ping starts, not when the panel is built, so a test can change it before
    // pressing a button.
    int pingMilliseconds = 20;

    Panel() {
        // The panel tries the ad paths by hand, whatever the pacing.
        AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;
        setOnline(context, true);
        context.engine->scenes().loadFileNow(context.engine->assetPath("scenes/test_ads.json"));
        // The function keeps a pointer to this Panel, so the Panel has to stay where it was built
        // for as long as its scene may start a ping.
        InternetConnectivity::_instance->startPing = [this](const std::string& address) {
            auto ping = std::make_shared<Ping>(address, Ping::defaultPort, Ping::defaultTimeoutMilliseconds);
            // The reply is reported before the ping is returned, so the caller gets one already
            // answered. With a negative value nothing is reported and the ping stays open.
            if (pingMilliseconds >= 0) ping->reportReply(pingMilliseconds);
            return ping;
        };
        context.runSeconds(1);
    }
    // Calls the button's click directly, without a screen position, then runs ten frames for the
    // steps that follow the click. The label is completed to the object name: "Banner" finds
    // "Banner Button".
    void press(const std::string& label) {
        GameObject* button = GameObject::Find(label + " Button");
        ASSERT_NE(button, nullptr) << label;
        button->GetComponent<Button>()->Click();
        context.run(10);
    }
    AdServices& ads() { return AdServices::of(*context.engine); }
    size_t banners() {
        size_t count = 0;
        // The comparison adds 1 for a banner and 0 for a full-screen ad.
        for (const AdOverlay& overlay : adOverlays(*context.engine)) count += overlay.kind == AdOverlayKind::Banner;
        return count;
    }
    std::string status() { return GameObject::Find("Status")->GetComponent<Text>()->text; }
    // Any captured line above information level fails the test, and its text is printed to name
    // the cause.
    void expectNoErrors() {
        for (const Log::Line& line : context.engine->log().captured())
            EXPECT_EQ(line.level, Log::Level::Info) << line.text;
    }
};
}  // namespace

TEST(TestAds, BannerButtonsDestroyAndRequestTheBanner) {
    Panel panel;
    EXPECT_EQ(panel.banners(), 1u) << "the coordinator's own banner";
    panel.press("Destroy Banner");
    EXPECT_EQ(panel.banners(), 0u);
    panel.press("Banner");
    // The new banner needs time to load before it counts as an overlay, hence the second of
    // frames.
    panel.context.runSeconds(1);
    EXPECT_EQ(panel.banners(), 1u);
    panel.expectNoErrors();
}

TEST(TestAds, NetCheckedInterstitialMutesAndClosingGivesTheSoundBack) {
    // The close handler gives the sound back unless val is 0, so a value that means sound on is
    // set first.
    SOUNDBTN::val = 2;
    Panel panel;
    AudioListener::setVolume(1);
    panel.press("Interstitial After Net Check");
    ASSERT_TRUE(panel.ads().primaryStandIn().fullScreenShown());
    EXPECT_EQ(AudioListener::volume(), 0.0f) << "the panel alone mutes before an interstitial";
    panel.ads().primaryStandIn().closeFullScreen();
    panel.context.run(2);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    panel.expectNoErrors();
}

TEST(TestAds, NetCheckedRewardedVideoPlaysMutedButGrantsNothing) {
    Panel panel;
    panel.press("Rewarded After Net Check");
    DesktopPrimaryAds& primary = panel.ads().primaryStandIn();
    ASSERT_TRUE(primary.fullScreenShown());
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // Runs just past the video's length so that the reward event is raised before the close.
    panel.context.runSeconds(primary.settings().rewardedSeconds + 0.1f);
    EXPECT_TRUE(panel.context.engine->log().contains("HandleRewardBasedVideoRewarded event received for 1 Reward"));
    primary.closeFullScreen();
    panel.context.run(2);
    panel.expectNoErrors();
}

TEST(TestAds, SecondServiceButtonShowsItsDefaultPlacement) {
    Panel panel;
    panel.press("Second Service Ad");
    EXPECT_TRUE(panel.ads().secondStandIn().fullScreenShown());
    panel.ads().secondStandIn().closeFullScreen();
    // Pressed right after the close, before the reload is done, so there is nothing to show. This
    // tells a show that uses up the loaded ad from one that could be repeated.
    panel.press("Second Service Ad");  // the placement reloads after a show
    EXPECT_FALSE(panel.ads().secondStandIn().fullScreenShown());
}

// These buttons ask for a show and a new load within one click, so a full-screen ad cannot appear
// from that click.
TEST(TestAds, RequestAndShowAtOnceFindNothingLoadedYet) {
    Panel panel;
    for (const char* label : {"Interstitial", "Rewarded Video"}) {
        SCOPED_TRACE(label);
        panel.press(label);
        EXPECT_FALSE(panel.ads().primaryStandIn().fullScreenShown()) << "the show comes before the new load";
    }
    panel.context.runSeconds(1);
    // At least three loads use this line: the banner and interstitial requested at the start, and
    // the interstitial requested by the button. The rewarded video logs a different one.
    EXPECT_GE(panel.context.engine->log().count("HandleAdLoaded event received"), 3u);
    panel.expectNoErrors();
}

TEST(TestAds, APoorNetworkIsShownOnThePanel) {
    for (const char* label : {"Interstitial After Net Check", "Rewarded After Net Check"}) {
        SCOPED_TRACE(label);
        Panel panel;
        // A reply does arrive, but after 250 ms instead of the usual 20, so this checks a slow
        // connection and not a missing one.
        panel.pingMilliseconds = 250;
        panel.press(label);
        // Leaves time for the check to finish and for an ad to appear if the poor result were
        // ignored.
        panel.context.runSeconds(1.5f);
        EXPECT_EQ(panel.status(), "Poor Net:False");
        EXPECT_FALSE(adOverlayBlocksInput(*panel.context.engine));
    }
}
