#include <gtest/gtest.h>

#include "ads/InilizationRewardedVideo.h"
#include "ads/StaticRef.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Text.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/SOUNDBTN.h"

using namespace AdsTest;

namespace {
constexpr Vector2 lockOnScreen{360, 640};  // the item sits at the world origin

// The lock fixture on the desktop stand-ins: a hat whose lock opens with a
// video, the player, the popups, the holder and the coordinator.
struct LockScene {
    TestContext context;

    // The share of requests each service fills: 1 fills them and 0 refuses them. Fill{0, 1}
    // therefore forces the second service's video, and Fill{0, 0} leaves no video at all.
    struct Fill {
        float primary;
        float second;
    };
    // All settings are made before the scene file is loaded. Changed afterwards, a fill rate would
    // come too late for the requests sent as the coordinator is enabled.
    explicit LockScene(const std::string& dataDir, Fill fill = Fill{1, 1}, bool blockAd = true)
        : context(headlessIn(dataDir)) {
        context.engine->settings().raw["services"]["remoteSettingsDefaults"]["block_ad"] = blockAd;
        AdServices& ads = AdServices::of(*context.engine);
        ads.primaryStandIn().settings().fillRate = fill.primary;
        ads.secondStandIn().settings().fillRate = fill.second;
        setOnline(context, true);
        context.engine->scenes().loadFileNow(TestContext::fixture("ads/lock_scene.json"));
        context.run(1);
    }

    // Looked up anew at each call and null once the lock is removed, which is how the tests see an
    // unlock.
    GameObject* lock() { return GameObject::Find("Lock"); }
    BoxCollider& itemBox() { return *GameObject::Find("Hat")->GetComponent<BoxCollider>(); }
    // A popup that cannot be found counts as not shown, so callers need no null check.
    bool shown(const char* popup) { return GameObject::Find(popup) && GameObject::Find(popup)->activeSelf(); }
    AdServices& ads() { return AdServices::of(*context.engine); }
    bool logged(const std::string& line) { return context.engine->log().contains(line); }

    // Tap the lock, then accept the offer once the ads had time to load.
    void tapAndAccept() {
        context.runSeconds(1);
        tap(context, lockOnScreen);
        // A failed ASSERT here leaves this helper only; the calling test goes on, so its own
        // checks may fail as a consequence.
        ASSERT_TRUE(shown("Watch Video"));
        StaticRef::instnace->WatchVideoSure();
        context.run(2);
    }
    // Three things must agree: the lock is gone, the item's box can be picked again, and the
    // stored value is 1. Checking just the first would miss an unlock that is lost at the next
    // start.
    bool unlocked() { return !lock() && itemBox().enabled() && PlayerPrefs::GetInt("Hat") == 1; }
};
}  // namespace

TEST(RewardedLock, KeepsTheItemUnusableUntilAStoredUnlockRemovesIt) {
    TemporaryDirectory data;
    {
        // The inner scope ends this run before the next context opens the same directory, so each
        // later context starts from what was stored.
        LockScene scene(data.path());
        ASSERT_NE(scene.lock(), nullptr);
        EXPECT_FALSE(scene.itemBox().enabled());
        EXPECT_TRUE(scene.logged("Make Parent button Disable Or draging etc.."));
        EXPECT_FALSE(PickBoxCollider(Camera::main()->ScreenPointToRay(lockOnScreen)))
            << "a switched-off box is not picked";
    }
    {
        // A context without a scene writes the unlock straight into the store. The scene below
        // must then honour a value it did not produce itself.
        TestContext store(headlessIn(data.path()));
        PlayerPrefs::SetInt("Hat", 1);
    }
    LockScene scene(data.path());
    // One more frame gives the lock time to be removed after it has read the stored unlock.
    scene.context.run(1);
    EXPECT_EQ(scene.lock(), nullptr);
    EXPECT_TRUE(scene.itemBox().enabled());
    EXPECT_EQ(PickBoxCollider(Camera::main()->ScreenPointToRay(lockOnScreen)), &scene.itemBox())
        << "and the item is usable";
    EXPECT_TRUE(scene.logged("Make Parent button Enable Or draging etc.."));
}

TEST(RewardedLock, ATapOnTheLockOffersAVideoOnlineAndSaysNoInternetOffline) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TemporaryDirectory data;
        LockScene scene(data.path());
        setOnline(scene.context, online);
        // A corner far from the lock at (360, 640), so this tap must hit neither the lock nor the
        // item.
        tap(scene.context, {40, 40});
        EXPECT_FALSE(scene.shown("Watch Video") || scene.shown("No Internet")) << "a tap beside the lock does nothing";
        tap(scene.context, lockOnScreen);
        EXPECT_EQ(scene.shown("Watch Video"), online);
        EXPECT_EQ(scene.shown("No Internet"), !online);
        if (online) {
            // The tap also records the lock as the receiver of the reward; without that a finished
            // video would have nobody to unlock.
            EXPECT_EQ(InilizationRewardedVideo::callBackObject.get(), scene.lock());
        }
    }
}

TEST(RewardedLock, AcceptingWhileBlockAdIsFalseClosesThePopupsAndShowsNothing) {
    TemporaryDirectory data;
    // Both services could fill a video here, so the block_ad value alone accounts for nothing
    // being shown.
    LockScene scene(data.path(), LockScene::Fill{1, 1}, false);
    scene.tapAndAccept();
    EXPECT_FALSE(scene.shown("Watch Video"));
    EXPECT_EQ(scene.context.engine->module<AudioSystem>().playCount("click"), 1u) << "the popups close with a click";
    // Ten seconds of waiting rule out a video or an error popup that would come up late.
    scene.context.runSeconds(10);
    EXPECT_FALSE(adOverlayBlocksInput(*scene.context.engine));
    EXPECT_FALSE(scene.shown("No Video") || scene.shown("No Internet"));
    EXPECT_NE(scene.lock(), nullptr);
}

TEST(RewardedLock, APrimaryVideoPlaysMutedUnlocksForGoodAndGivesTheSoundBack) {
    TemporaryDirectory data;
    {
        LockScene scene(data.path());
        // With val 2 closing the ad sets the volume back to 1; with 0 it would stay silent and the
        // last volume check would fail.
        SOUNDBTN::val = 2;
        AudioListener::setVolume(1);
        scene.tapAndAccept();
        ASSERT_TRUE(scene.ads().primaryStandIn().fullScreenShown());
        EXPECT_EQ(AudioListener::volume(), 0.0f);
        EXPECT_FALSE(scene.unlocked()) << "nothing before the video has played";
        // The extra 0.1 second carries the clock past the end of the video. The primary service
        // pays at that point, so the item is unlocked while its ad is still up.
        scene.context.runSeconds(scene.ads().primaryStandIn().settings().rewardedSeconds + 0.1f);
        EXPECT_TRUE(scene.unlocked());
        EXPECT_TRUE(scene.ads().primaryStandIn().closeFullScreen());
        scene.context.run(2);
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        EXPECT_TRUE(scene.logged("HandleRewardBasedVideoClosed event received"));
    }
    LockScene relaunched(data.path());
    EXPECT_EQ(relaunched.lock(), nullptr) << "the unlock survives a restart";
    EXPECT_TRUE(relaunched.itemBox().enabled());
}

// Skipping and finishing take the same path up to the close; only the time spent watching differs.
TEST(RewardedLock, ASecondServiceVideoPlaysAtTheCurrentVolumeAndPaysOnlyWhenFinished) {
    struct Case {
        bool watchedToTheEnd;
        const char* line;
    };
    for (Case c : {Case{false, "Ad Skipped"}, Case{true, "Ad Finished. Rewarding player..."}}) {
        SCOPED_TRACE(c.line);
        TemporaryDirectory data;
        LockScene scene(data.path(), LockScene::Fill{0, 1});
        // A value that is neither 0 nor 1 shows that the volume is left alone, neither muted nor
        // reset to full.
        AudioListener::setVolume(0.6f);
        scene.tapAndAccept();
        DesktopSecondAds& second = scene.ads().secondStandIn();
        ASSERT_TRUE(second.fullScreenShown());
        EXPECT_EQ(AudioListener::volume(), 0.6f);
        if (c.watchedToTheEnd) scene.context.runSeconds(second.settings().videoSeconds + 0.1f);
        EXPECT_TRUE(second.closeFullScreen());
        // The second service's result is handled in the frames after the close, so the log and the
        // lock are checked after these two.
        scene.context.run(2);
        EXPECT_TRUE(scene.logged(c.line));
        EXPECT_EQ(scene.unlocked(), c.watchedToTheEnd);
    }
}

TEST(RewardedLock, WithNoVideoAnywhereTheNoVideoPopupStays) {
    TemporaryDirectory data;
    // With neither service filling, accepting finds no video to play. The popups are closed first
    // and "No Video" is raised afterwards; in the other order it would be closed along with them.
    LockScene scene(data.path(), LockScene::Fill{0, 0});
    scene.tapAndAccept();
    EXPECT_TRUE(scene.shown("No Video")) << "raised after the accept closed the popups";
    EXPECT_TRUE(scene.logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    StaticRef::instnace->ClosedGameObj();
    EXPECT_FALSE(scene.shown("No Video"));
    StaticRef::instnace->ClosedGameObj();  // harmless with nothing open
}

TEST(RewardedLock, ASecondServiceRewardAfterTheLockIsGoneOnlyLogs) {
    TemporaryDirectory data;
    LockScene scene(data.path(), LockScene::Fill{0, 1});
    scene.tapAndAccept();
    DesktopSecondAds& second = scene.ads().secondStandIn();
    ASSERT_TRUE(second.fullScreenShown());
    // The lock goes while its video is playing, so the reward later arrives with its receiver
    // destroyed.
    Destroy(scene.lock());
    scene.context.runSeconds(second.settings().videoSeconds + 0.1f);
    second.closeFullScreen();
    // Cleared between the close and the frames that deliver the result, so the lines checked below
    // come from handling the reward.
    scene.context.engine->log().clearCaptured();
    scene.context.run(2);
    EXPECT_TRUE(scene.logged("Ad Finished. Rewarding player..."));
    for (const Log::Line& line : scene.context.engine->log().captured())
        EXPECT_EQ(line.level, Log::Level::Info) << line.text;
    // No unlock is stored either: the stored value is written by way of the lock, which no longer
    // exists.
    EXPECT_EQ(PlayerPrefs::GetInt("Hat"), 0);
}

namespace {
// Collects the text of a popup and all its descendants with an explicit stack, so nesting depth
// does not matter. Later children come first and each text ends in a newline, so callers should
// search for a phrase that lies within one Text. A popup that is not found gives an empty string.
std::string textIn(const char* popup) {
    GameObject* shown = GameObject::Find(popup);
    if (!shown) return "";
    std::string all;
    std::vector<GameObject*> open{shown};
    while (!open.empty()) {
        GameObject* next = open.back();
        open.pop_back();
        if (auto* text = next->GetComponent<Text>()) all += text->text + "\n";
        for (const auto& child : next->children()) open.push_back(child.get());
    }
    return all;
}
}  // namespace

// The player is told what the offer is for, why a video closed early unlocked
// nothing, and sees the unlock celebrated once the video is gone.
TEST(RewardedLock, TheOfferNamesTheItemAndTheEndOfTheVideoIsExplainedOrCelebrated) {
    struct Case {
        const char* name;
        LockScene::Fill fill;
        bool watchedToTheEnd;
    };
    // A single service fills in each case, so the fill rates alone decide whose video plays, and
    // both services are held to the same outcome.
    const Case cases[] = {
        {"primary video closed early", {1, 0}, false},
        {"primary video watched", {1, 0}, true},
        {"second-service video skipped", {0, 1}, false},
        {"second-service video watched", {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory data;
        LockScene scene(data.path(), c.fill);
        scene.context.runSeconds(1);
        tap(scene.context, lockOnScreen);
        EXPECT_NE(textIn("Watch Video").find("Hat is yours for good"), std::string::npos) << textIn("Watch Video");
        StaticRef::instnace->WatchVideoSure();
        scene.context.run(2);
        ASSERT_TRUE(adOverlayBlocksInput(*scene.context.engine));
        // The two services keep their lengths in different settings, and the fill rate tells which
        // one is playing: {1, 0} uses rewardedSeconds and {0, 1} uses videoSeconds.
        const float length = c.fill.primary > 0 ? scene.ads().primaryStandIn().settings().rewardedSeconds
                                                : scene.ads().secondStandIn().settings().videoSeconds;
        if (c.watchedToTheEnd) scene.context.runSeconds(length + 0.2f);
        auto& audio = scene.context.engine->module<AudioSystem>();
        auto* burst = GameObject::Find("Unlock Burst")->GetComponent<ParticleSystem>();
        // This matters most for the watched primary video, whose reward has already been given by
        // now: the unlock is done, but its popup and burst must wait for the close.
        EXPECT_FALSE(scene.shown("Unlocked")) << "nothing is celebrated under the video";
        EXPECT_EQ(burst->particleCount(), 0);
        // Both services are told to close, and the results are ignored because just one of them
        // has an ad up.
        scene.ads().primaryStandIn().closeFullScreen();
        scene.ads().secondStandIn().closeFullScreen();
        scene.context.run(3);

        EXPECT_EQ(scene.unlocked(), c.watchedToTheEnd);
        EXPECT_EQ(scene.shown("Unlocked"), c.watchedToTheEnd);
        EXPECT_EQ(scene.shown("Video Closed Early"), !c.watchedToTheEnd);
        if (c.watchedToTheEnd) {
            EXPECT_NE(textIn("Unlocked").find("Hat is yours!"), std::string::npos);
            EXPECT_GT(burst->particleCount(), 0);
            EXPECT_EQ(audio.playCount("win"), 1u);
        } else {
            EXPECT_NE(textIn("Video Closed Early").find("closed before its end, so Hat is still locked"),
                      std::string::npos)
                << textIn("Video Closed Early");
            EXPECT_EQ(audio.playCount("win"), 0u);
        }
        // The same close call has to clear either result popup, as it does the offer.
        StaticRef::instnace->ClosedGameObj();
        EXPECT_FALSE(scene.shown("Unlocked") || scene.shown("Video Closed Early"));
    }
}
