#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestContext.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/AdPacing.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Random.h"
#include "platform/services/RemoteSettings.h"

namespace {
// Writes each event as one line of a timeline, checking who sent it and on
// which thread it came.
class Timeline {
public:
    // The handlers hold a pointer to this Timeline, so it must still exist whenever a watched ad
    // raises an event. Several ads can share one Timeline; the name given here tells their lines
    // apart and the order between them is kept.
    void watch(AdEventSource& ad, const std::string& who) {
        // Senders are compared as bare addresses, so an ad has to pass the address of its
        // AdEventSource part. A pointer to another base of the same object could differ.
        const void* expected = &ad;
        auto note = [this, who, expected](const void* sender, const std::string& what) {
            EXPECT_EQ(sender, expected);
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            lines.push_back(who + " " + what);
        };
        ad.OnAdLoaded.add(this, [note](const void* s, const EventArgs&) { note(s, "loaded"); });
        ad.OnAdFailedToLoad.add(
            this, [note](const void* s, const AdFailedToLoadEventArgs& e) { note(s, "failed: " + e.Message); });
        ad.OnAdOpening.add(this, [note](const void* s, const EventArgs&) { note(s, "opening"); });
        ad.OnAdClosed.add(this, [note](const void* s, const EventArgs&) { note(s, "closed"); });
        ad.OnAdLeavingApplication.add(this, [note](const void* s, const EventArgs&) { note(s, "leaving"); });
        // Started and rewarded exist on rewarded videos alone; for other ads the cast gives null
        // and the shared events above are enough.
        if (auto* video = dynamic_cast<RewardBasedVideoAd*>(&ad)) {
            video->OnAdStarted.add(this, [note](const void* s, const EventArgs&) { note(s, "started"); });
            video->OnAdRewarded.add(this, [note](const void* s, const Reward& r) {
                // A stream writes a whole amount as "10"; std::to_string would turn a
                // floating-point one into "10.000000" and break the expected line.
                std::ostringstream text;
                text << "rewarded " << r.Amount << " " << r.Type;
                note(s, text.str());
            });
        }
    }
    // Empties the list, so the next check sees only newer events. Read lines directly to look
    // without clearing.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    // Fixed when the Timeline is built, so build it on the thread that runs the frames.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

Vector2 centreOf(const Rect& rect) { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }

using Lines = std::vector<std::string>;
}  // namespace

TEST(PrimaryAdStandIn, InterstitialLoadsShowsAndCloses) {
    TestContext context;
    AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;  // shows on demand
    Timeline timeline;
    auto interstitial = PrimaryAds::CreateInterstitial("ca-app-pub-test/1");
    timeline.watch(*interstitial, "interstitial");
    interstitial->LoadAd(AdRequest::Builder().Build());
    // Ten frames are shorter than the load takes, which shows that LoadAd does not finish at once;
    // the half second after them is long enough.
    context.run(10);
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_TRUE(timeline.take().empty());
    context.runSeconds(0.5f);
    EXPECT_EQ(timeline.take(), Lines{"interstitial loaded"});
    EXPECT_TRUE(interstitial->IsLoaded());

    interstitial->Show();
    EXPECT_TRUE(timeline.lines.empty());  // never inside the call
    context.run(1);
    EXPECT_EQ(timeline.take(), Lines{"interstitial opening"});
    // Showing uses the ad up as soon as it opens, not when it closes.
    EXPECT_FALSE(interstitial->IsLoaded());
    auto overlays = adOverlays(*context.engine);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].kind, AdOverlayKind::Interstitial);
    // The ad covers the whole 720 by 1280 screen, so a tap anywhere falls on it.
    EXPECT_EQ(overlays[0].area.width, 720.0f);
    EXPECT_EQ(overlays[0].area.height, 1280.0f);

    context.tap({360, 640});  // lands as the ad opens: meant for the game, it clicks nothing
    EXPECT_TRUE(timeline.take().empty());
    EXPECT_TRUE(adOverlayBlocksInput(*context.engine));
    context.tap({360, 640});  // the ad itself
    context.tap(centreOf(overlays[0].closeControl));
    context.run(1);
    // The body was tapped twice but there is one "leaving" line, which belongs to the second tap.
    EXPECT_EQ(timeline.take(), (Lines{"interstitial leaving", "interstitial closed"}));
    EXPECT_TRUE(adOverlays(*context.engine).empty());
    interstitial->Show();  // shown once; a new load is needed
    context.run(2);
    EXPECT_TRUE(timeline.take().empty());
}

// One release, one owner: the button that shows the ad gets the release,
// and the ad that just opened does not take the same release as a click.
TEST(PrimaryAdStandIn, AButtonThatShowsTheAdIsTheOnlyOneToGetTheRelease) {
    TestContext context;
    AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;  // shows on demand
    PresentationModule::of(*context.engine);
    Timeline timeline;
    auto interstitial = PrimaryAds::CreateInterstitial("ca-app-pub-test/1");
    timeline.watch(*interstitial, "interstitial");
    interstitial->LoadAd(AdRequest::Builder().Build());
    context.runSeconds(0.6f);
    ASSERT_EQ(timeline.take(), Lines{"interstitial loaded"});

    Prefab canvas{context.engine->assets().loadTemplate(TestContext::fixture("presentation/centre_button.json"))};
    Button& button = *Instantiate(canvas).GetComponentInChildren<Button>();
    int clicks = 0;
    // Captures the ad and the counter by reference; both live until the end of the test, as does
    // the button.
    button.onClick.AddListener([&] {
        ++clicks;
        interstitial->Show();
    });
    const Vector2 centre{360, 640};
    context.tap(centre);
    // Gives a wrongly shared release time to show up: it would add a "leaving" line after
    // "opening".
    context.run(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(timeline.take(), Lines{"interstitial opening"});
    EXPECT_TRUE(adOverlayBlocksInput(*context.engine));

    // Now the ad is on top: its body takes the tap, the button below does not.
    context.tap(centre);
    context.run(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(timeline.take(), Lines{"interstitial leaving"});
    // The overlay is read after the ad has opened, since its close control does not exist before.
    // The last entry is the ad on top.
    context.tap(centreOf(AdServices::of(*context.engine).overlays().back().closeControl));
    context.run(1);
    EXPECT_EQ(timeline.take(), Lines{"interstitial closed"});
    // The tap that closes the ad must not fall through to the button either.
    EXPECT_EQ(clicks, 1);
}

TEST(PrimaryAdStandIn, RewardedVideoPaysOnlyAfterItsCountdown) {
    // Both runs are the same but for the wait, so the reward line can only come from the countdown
    // reaching its end.
    for (bool watchToTheEnd : {true, false}) {
        SCOPED_TRACE(watchToTheEnd);
        TestContext context;
        auto& standIn = AdServices::of(*context.engine).primaryStandIn();
        standIn.settings().rewardType = "coins";
        standIn.settings().rewardAmount = 10;
        Timeline timeline;
        auto video = PrimaryAds::RewardBasedVideo();
        EXPECT_EQ(video, PrimaryAds::RewardBasedVideo());  // one shared object
        timeline.watch(*video, "video");
        video->LoadAd(AdRequest::Builder().Build(), "ca-app-pub-test/3");
        context.runSeconds(0.6f);
        ASSERT_TRUE(video->IsLoaded());
        video->Show();
        context.runSeconds(2);
        auto overlays = adOverlays(*context.engine);
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0].kind, AdOverlayKind::RewardedVideo);
        // The countdown starts at 5 seconds, so 2 seconds in, 3 are left; the margin allows for
        // whole frames.
        EXPECT_NEAR(overlays[0].countdown, 3.0f, 0.05f);
        // 2 + 3.1 = 5.1 seconds, just past the end of the countdown.
        if (watchToTheEnd) context.runSeconds(3.1f);
        // Closes the ad without a tap and returns true because one was open. It works before the
        // countdown ends as well; the viewer then gets no reward.
        EXPECT_TRUE(standIn.closeFullScreen());
        context.run(1);
        Lines expected = {"video loaded", "video opening", "video started"};
        if (watchToTheEnd) expected.push_back("video rewarded 10 coins");
        // The reward comes before the close, so game code can rely on having it by the time
        // "closed" arrives.
        expected.push_back("video closed");
        EXPECT_EQ(timeline.take(), expected);
    }
}

TEST(PrimaryAdStandIn, LoadFailsWithAMessage) {
    struct Case {
        const char* name;
        std::string adUnitId;
        float fillRate;
        std::string message;
    };
    // A fill rate of 1 leaves the empty identifier as the sole cause of the first failure, and a
    // rate of 0 makes a valid identifier fail in the second.
    const std::vector<Case> cases = {
        {"no ad unit identifier", "", 1, "Invalid request: the ad unit identifier is empty"},
        {"no fill", "ca-app-pub-test/2", 0, "No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        AdServices::of(*context.engine).primaryStandIn().settings().fillRate = c.fillRate;
        Timeline timeline;
        auto interstitial = PrimaryAds::CreateInterstitial(c.adUnitId);
        auto video = PrimaryAds::RewardBasedVideo();
        timeline.watch(*interstitial, "interstitial");
        timeline.watch(*video, "video");
        interstitial->LoadAd(AdRequest::Builder().Build());
        video->LoadAd(AdRequest::Builder().Build(), c.adUnitId);
        context.runSeconds(1);
        // Failures arrive in the order the loads were asked for, and both kinds of ad give the
        // same message.
        EXPECT_EQ(timeline.take(), (Lines{"interstitial failed: " + c.message, "video failed: " + c.message}));
        EXPECT_FALSE(interstitial->IsLoaded());
        EXPECT_FALSE(video->IsLoaded());
    }
}

TEST(PrimaryAdStandIn, BannerAppearsAtItsPositionOnceLoaded) {
    struct Case {
        AdPosition position;
        float y;
    };
    // The y axis runs upwards from the bottom edge and the banner is 100 high: Top gives 1280 -
    // 100 = 1180, Center (1280 - 100) / 2 = 590 and Bottom 0.
    for (const Case& c : {Case{AdPosition::Top, 1280.0f - 100}, Case{AdPosition::Bottom, 0},
                          Case{AdPosition::Center, (1280.0f - 100) / 2}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        TestContext context;
        Timeline timeline;
        auto banner = PrimaryAds::CreateBannerView("ca-app-pub-test/0", AdSize::SmartBanner(), c.position);
        timeline.watch(*banner, "banner");
        banner->LoadAd(AdRequest::Builder().Build());
        banner->Show();  // asked at once, before the load is in
        context.run(1);
        EXPECT_TRUE(adOverlays(*context.engine).empty());
        // The early Show is remembered: the banner appears when the load is in, with no second
        // call.
        context.runSeconds(0.5f);
        auto overlays = adOverlays(*context.engine);
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0].kind, AdOverlayKind::Banner);
        EXPECT_EQ(overlays[0].area.x, 0);
        EXPECT_EQ(overlays[0].area.y, c.y);
        EXPECT_EQ(overlays[0].area.width, 720.0f);

        context.tap(centreOf(overlays[0].area));
        // Hide takes the banner off the screen but keeps what was loaded, so the Show below brings
        // it back with no new load and without waiting for a frame.
        banner->Hide();
        context.run(1);
        EXPECT_TRUE(adOverlays(*context.engine).empty());
        banner->Show();
        ASSERT_EQ(adOverlays(*context.engine).size(), 1u);
        // Read afresh, because the overlays copied earlier date from before the banner was hidden.
        context.tap(centreOf(adOverlays(*context.engine)[0].closeControl));
        context.run(1);
        // Each event comes once over the banner's whole life; hiding and showing it again repeats
        // none of them.
        EXPECT_EQ(timeline.take(), (Lines{"banner loaded", "banner opening", "banner leaving", "banner closed"}));
        EXPECT_TRUE(adOverlays(*context.engine).empty());
    }
}

TEST(PrimaryAdStandIn, DestroyedOrOrphanedAdsStayQuiet) {
    // Both stand outside the inner block, so they outlive the first engine and the Timeline can
    // still receive a late event.
    std::shared_ptr<BannerView> banner;
    Timeline timeline;
    {
        TestContext context;
        banner = PrimaryAds::CreateBannerView("ca-app-pub-test/0", AdSize::SmartBanner(), AdPosition::Bottom);
        timeline.watch(*banner, "banner");
        banner->LoadAd(AdRequest::Builder().Build());
        // Destroyed while the load is still under way: the load must then report nothing, and the
        // Show after it must have no effect.
        banner->Destroy();
        banner->Show();
        context.runSeconds(1);
        EXPECT_TRUE(adOverlays(*context.engine).empty());
    }
    // The game's class-wide slots can outlive the engine that made the ad.
    TestContext next;
    // The engine that made this banner is gone and another one is running. The calls must neither
    // touch the old engine nor reach the new one.
    banner->LoadAd(AdRequest::Builder().Build());
    banner->Show();
    banner->Hide();
    next.runSeconds(1);
    EXPECT_TRUE(timeline.lines.empty());
}

TEST(PrimaryAdStandIn, FailingHandlerIsLoggedAndTheFrameGoesOn) {
    TestContext context;
    auto interstitial = PrimaryAds::CreateInterstitial("ca-app-pub-test/1");
    int later = 0;
    // With a null owner the handler belongs to no listener object. The exception has to be caught
    // around the handler, or it would leave the frame and end the test.
    interstitial->OnAdLoaded.add(nullptr, [](const void*, const EventArgs&) { throw std::runtime_error("boom"); });
    auto video = PrimaryAds::RewardBasedVideo();
    video->OnAdLoaded.add(nullptr, [&](const void*, const EventArgs&) { ++later; });
    // Loaded ahead of the video, so the throwing handler comes first and the video's event has to
    // get through after it.
    interstitial->LoadAd(AdRequest::Builder().Build());
    video->LoadAd(AdRequest::Builder().Build(), "ca-app-pub-test/3");
    context.runSeconds(1);
    EXPECT_TRUE(context.engine->log().contains("An ad event handler failed: boom"));
    // Exactly one call: the failure neither swallows the video's event nor repeats it.
    EXPECT_EQ(later, 1);
}

TEST(SecondAdStandIn, PlacementsGetReadyAndShowsReportTheirResult) {
    TestContext context;
    AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;  // shows on demand
    auto& standIn = AdServices::of(*context.engine).secondStandIn();
    std::vector<ShowResult> results;
    // The same options serve several shows, so results gathers their outcomes in order until it is
    // cleared.
    ShowOptions options{[&](ShowResult result) { results.push_back(result); }};

    Advertisement::Show("rewardedVideo", options);  // before initialise
    // Even an immediate refusal is not reported inside Show; the handler hears of it on the next
    // frame.
    EXPECT_TRUE(results.empty());
    context.run(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    results.clear();

    Advertisement::Initialize("1234567");
    EXPECT_TRUE(Advertisement::isInitialized());
    // Being initialised and being ready are separate: the first holds at once, the second only
    // when the placements have loaded.
    EXPECT_FALSE(Advertisement::IsReady());
    context.runSeconds(0.5f);
    EXPECT_TRUE(Advertisement::IsReady());
    EXPECT_TRUE(Advertisement::IsReady("rewardedVideo"));
    EXPECT_FALSE(Advertisement::IsReady("noSuchPlacement"));

    Advertisement::Show("rewardedVideo", options);
    // Readiness ends with the call itself, before a frame has run, so a second Show cannot use the
    // same video.
    EXPECT_FALSE(Advertisement::IsReady("rewardedVideo"));
    auto overlays = adOverlays(*context.engine);
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0].kind, AdOverlayKind::SecondServiceVideo);
    // One second is well short of the 5-second countdown, so closing now counts as skipped, not
    // finished.
    context.runSeconds(1);
    context.tap(centreOf(overlays[0].closeControl));  // closed early
    context.run(1);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    // A placement fills itself again after its video closes; the game does not have to ask.
    context.runSeconds(0.5f);
    ASSERT_TRUE(Advertisement::IsReady("rewardedVideo"));
    Advertisement::Show("rewardedVideo", options);
    // 5.1 seconds outlast the countdown, so this close reports Finished.
    context.runSeconds(5.1f);
    EXPECT_TRUE(standIn.closeFullScreen());
    Advertisement::Show();  // default placement, no handler: nothing to report
    context.run(1);
    // Skipped is left from the earlier show, as results was not cleared; the default show adds
    // nothing because it has no handler.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
    EXPECT_TRUE(standIn.fullScreenShown());
}

TEST(SecondAdStandIn, EmptyGameIdentifierOrNoFillIsNeverReady) {
    TestContext context;
    Advertisement::Initialize("");
    EXPECT_FALSE(Advertisement::isInitialized());
    EXPECT_TRUE(context.engine->log().contains("game identifier is empty"));

    // A valid identifier now starts the service, so the missing fill is the one reason left for
    // not being ready.
    AdServices::of(*context.engine).secondStandIn().settings().fillRate = 0;
    Advertisement::Initialize("1234567");
    // Forty seconds are many times the half second a filled load needs, so a late fill would be
    // noticed.
    context.runSeconds(40);
    EXPECT_FALSE(Advertisement::IsReady());
}

TEST(AdOverlays, PainterGetsEachOverlayWithItsCloseControl) {
    // Stands in for the real drawing and keeps rectangles and texts in the order they are painted.
    // Colours are dropped, so the test does not depend on them.
    struct Recorder : AdOverlayPainter {
        std::vector<Rect> rects;
        std::vector<std::string> texts;
        void fillRect(const Rect& rect, Color) override { rects.push_back(rect); }
        void drawText(const Rect&, const std::string& text, Color) override { texts.push_back(text); }
    };
    TestContext context;
    auto banner = PrimaryAds::CreateBannerView("ca-app-pub-test/0", AdSize::SmartBanner(), AdPosition::Bottom);
    banner->LoadAd(AdRequest::Builder().Build());
    banner->Show();
    auto video = PrimaryAds::RewardBasedVideo();
    video->LoadAd(AdRequest::Builder().Build(), "ca-app-pub-test/3");
    // Brings in both loads: the banner, already asked to show, appears by itself, while the video
    // waits for its Show.
    context.runSeconds(0.5f);
    video->Show();
    Recorder painter;
    paintAdOverlays(*context.engine, painter);
    ASSERT_EQ(painter.rects.size(), 4u);  // banner, its close control, the video, its close control
    // Painting goes from the bottom up, banner first, so the full-screen video at index 2 covers
    // it.
    EXPECT_EQ(painter.rects[0].height, 100);
    EXPECT_EQ(painter.rects[2].height, 1280.0f);
    EXPECT_EQ(painter.texts.back(), "X");
    // The texts follow the same order: banner, its "X", video, its "X". No time has passed since
    // Show, so the whole 5 seconds are still announced.
    EXPECT_NE(painter.texts[2].find("5 s"), std::string::npos) << painter.texts[2];
}

// A reward stores an unlock: the handler's first use of the store creates a
// run-time module while the frame's modules are being visited.
TEST(PrimaryAdStandIn, HandlerMayUseServicesNotYetStarted) {
    TestContext context;
    auto video = PrimaryAds::RewardBasedVideo();
    // Keep these services unused before this handler runs. An earlier call would create their
    // modules outside the frame, and the test would no longer cover a module list that grows while
    // it is being walked.
    video->OnAdLoaded.add(nullptr, [](const void*, const EventArgs&) {
        PlayerPrefs::SetInt("Lock", 1);
        Random::Range(0, 3);
        RemoteSettings::GetBool("block_ad");
    });
    video->LoadAd(AdRequest::Builder().Build(), "ca-app-pub-test/3");
    context.runSeconds(1);
    // Reading the value back shows that the handler ran and that its write reached the store.
    EXPECT_EQ(PlayerPrefs::GetInt("Lock"), 1);
}

// The rules a real network keeps, across both stand-ins: one full-screen ad
// at a time, and the publisher's frequency cap between interstitials.
TEST(AdStandIns, AFullScreenShowFailsOverAnotherAdOrWithinTheFrequencyCap) {
    enum class Kind { Interstitial, Rewarded, SecondVideo, SecondRewarded };
    struct Case {
        const char* name;
        Kind first;
        bool closeFirst;
        float waitSeconds;  // after the first ad, before the second show
        Kind then;
        std::optional<float> capSeconds;  // none: left out, the default
        std::string refusal;              // empty: the second ad shows
    };
    const std::string busy = "another full-screen ad is on screen";
    const std::string capped = "frequency cap";
    // The default cap lies between the waits used here: 30 seconds after an interstitial is
    // refused, 46 is allowed. With the cap set to 60, the same 46 seconds are too short, and 0
    // turns the cap off.
    const std::vector<Case> cases = {
        {"interstitial over a second-service video", Kind::SecondVideo, false, 0, Kind::Interstitial, {}, busy},
        {"second-service video over an interstitial", Kind::Interstitial, false, 0, Kind::SecondVideo, {}, busy},
        {"rewarded video over an interstitial", Kind::Interstitial, false, 0, Kind::Rewarded, {}, busy},
        {"interstitial within the cap", Kind::Interstitial, true, 30, Kind::Interstitial, {}, capped},
        {"second-service video within the cap", Kind::Interstitial, true, 30, Kind::SecondVideo, {}, capped},
        {"interstitial once the default cap has passed", Kind::SecondVideo, true, 46, Kind::Interstitial, {}, ""},
        {"a cap set in the project", Kind::Interstitial, true, 46, Kind::Interstitial, 60.0f, capped},
        {"no cap", Kind::Interstitial, true, 0, Kind::SecondVideo, 0.0f, ""},
        {"rewarded videos are not capped", Kind::Interstitial, true, 1, Kind::Rewarded, {}, ""},
        {"nor the second service's", Kind::SecondVideo, true, 1, Kind::SecondRewarded, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext context;
        // Written before AdPacing is first asked for, so the value is in place whenever it is
        // read. Erasing the key, instead of leaving it, makes the default apply whatever the test
        // settings contain.
        auto& serviceSettings = context.engine->settings().raw["services"];
        if (c.capSeconds) serviceSettings["adFrequencyCapSeconds"] = *c.capSeconds;
        else serviceSettings.erase("adFrequencyCapSeconds");
        AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;  // shows on demand
        auto& services = AdServices::of(*context.engine);
        auto& audio = context.engine->module<AudioSystem>();
        Timeline timeline;
        std::vector<std::shared_ptr<InterstitialAd>> interstitials;
        // An interstitial shows only once, so a case with two in a row needs a second one loaded
        // beforehand.
        for (int i = 0; i < 2; ++i) {
            interstitials.push_back(PrimaryAds::CreateInterstitial("ca-app-pub-test/1"));
            timeline.watch(*interstitials.back(), "interstitial");
            interstitials.back()->LoadAd(AdRequest::Builder().Build());
        }
        auto video = PrimaryAds::RewardBasedVideo();
        timeline.watch(*video, "rewarded");
        video->LoadAd(AdRequest::Builder().Build(), "ca-app-pub-test/2");
        Advertisement::Initialize("1234567");
        std::vector<ShowResult> results;
        ShowOptions options{[&](ShowResult result) { results.push_back(result); }};
        context.runSeconds(0.6f);
        // Drops the "loaded" lines; from here on the Timeline holds only what the shows cause.
        timeline.take();

        int nextInterstitial = 0;
        auto show = [&](Kind kind) {
            switch (kind) {
                // Takes the next unused interstitial; with two of them, a case can ask for at most
                // two shows of this kind.
                case Kind::Interstitial: interstitials[nextInterstitial++]->Show(); break;
                case Kind::Rewarded: video->Show(); break;
                case Kind::SecondVideo: Advertisement::Show("video", options); break;
                case Kind::SecondRewarded: Advertisement::Show("rewardedVideo", options); break;
            }
            // One frame lets the opening or the refusal arrive before anything is checked.
            context.run(1);
        };
        show(c.first);
        // An assertion, because without a first ad on screen the rest of the case would prove
        // nothing.
        ASSERT_TRUE(services.fullScreenShown());
        EXPECT_EQ(audio.duck(), AudioSystem::duckedLevel) << "music and effects duck under the ad";
        if (c.closeFirst) {
            // Only one of the two services has an ad open, so the other call finds nothing to
            // close. Calling both saves a choice by kind.
            services.primaryStandIn().closeFullScreen();
            services.secondStandIn().closeFullScreen();
            context.run(1);
            // The sound returns to full level once the ad is gone.
            EXPECT_EQ(audio.duck(), 1.0f);
        }
        context.runSeconds(c.waitSeconds);
        // Clears what the first ad reported, such as its opening and closing, so the checks below
        // see the second show alone.
        timeline.take();
        results.clear();
        // This is 1 if the first ad was left open and 0 if it was closed, so the checks below
        // compare with it instead of a fixed number.
        const size_t before = adOverlays(*context.engine).size();

        show(c.then);
        const bool second = c.then == Kind::SecondVideo || c.then == Kind::SecondRewarded;
        const size_t shown = adOverlays(*context.engine).size();
        if (c.refusal.empty()) {
            EXPECT_EQ(shown, before + 1);
            // No result yet: the new ad is still on screen, and a refusal would already have
            // reported Failed.
            EXPECT_TRUE(results.empty());
        } else {
            EXPECT_EQ(shown, before) << "never two at once, nothing within the cap";
            if (second) {
                EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
                // The refused cases for this service all use the placement "video". A refused
                // rewarded case would need its own name in this text.
                EXPECT_TRUE(
                    context.engine->log().contains("Second ad service: the show of 'video' failed: " + c.refusal));
            } else {
                auto lines = timeline.take();
                // Exactly one line: the failure, with no "opening" beside it.
                ASSERT_EQ(lines.size(), 1u);
                // Both searches must stop at the same place, the first space. In "interstitial
                // failed: Show failed: frequency cap" that is index 12, so the refusal follows the
                // ad's name directly; more text may come after the reason.
                EXPECT_EQ(lines[0].find(" failed: Show failed: " + c.refusal), lines[0].find(' '));
            }
        }
    }
}
