/*
 * Checks when the scene triggers ask for ads, using fake services that record each call. A test
 * loads a fixture scene, sets what is online or loaded, adds the trigger, runs frames and compares
 * the recorded calls with those expected. take() is called once before the trigger is added where
 * earlier calls must not count.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/InterstialAdCaller.h"
#include "ads/admobShow.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/MainPageFunctions.h"

using namespace AdsTest;

TEST(InterstialAdCaller, ShowsAnInterstitialOnStartWhenAskedAndOnline) {
    struct Case {
        const char* what;
        Adspref preference;
        bool online;
        bool interstitialLoaded;
        bool secondReady;
        Calls expected;
    };
    // The second service is asked only when the first has no interstitial loaded, and after a new
    // load has been requested from the first. The last two cases have both services ready, so an
    // empty list there comes from the connection or the preference alone.
    const Case cases[] = {
        {"loaded", Adspref::ShowAds, true, true, false, {"interstitial show"}},
        {"second service fills in",
         Adspref::ShowAds,
         true,
         false,
         true,
         {"interstitial unit/interstitial", "interstitial load", "second ready? default", "second show default"}},
        {"nothing ready",
         Adspref::ShowAds,
         true,
         false,
         false,
         {"interstitial unit/interstitial", "interstitial load", "second ready? default"}},
        {"offline", Adspref::ShowAds, false, true, true, {}},
        {"no ads wanted", Adspref::none, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAds ads;
        ads.load("holder.json");
        setOnline(ads.context, c.online);
        ads.primary->interstitial->loaded = c.interstitialLoaded;
        ads.second->ready = c.secondReady;
        // Drops the calls made while the scene loaded, so the comparison sees the trigger's own.
        ads.take();
        auto& trigger = GameObject::Create("Trigger").AddComponent<InterstialAdCaller>();
        // Set before the first frame runs, so the trigger starts with it.
        trigger.preference = c.preference;
        ads.context.run(1);
        EXPECT_EQ(ads.take(), c.expected);
        // The flag is logged in every case, even offline or with no ads wanted.
        EXPECT_TRUE(ads.logged("Block_ad= True"));
        EXPECT_EQ(InterstialAdCaller::instance.get(), &trigger);
    }
}

TEST(InterstialAdCaller, OnTheMenuWaitsUntilTheConsentNoticeIsAcknowledged) {
    for (bool acknowledged : {false, true}) {
        SCOPED_TRACE(acknowledged ? "acknowledged before" : "first launch");
        FakeAds ads;
        ads.load("holder.json");
        setOnline(ads.context, true);
        ads.primary->interstitial->loaded = true;
        PlayerPrefs::SetInt("privacy", acknowledged ? 1 : 0);
        auto& menu = GameObject::Create("Menu").AddComponent<MainPageFunctions>();
        menu.GDPRPanel = &GameObject::Create("Notice");
        // Starts hidden, so finding it active later shows that the menu raised it.
        menu.GDPRPanel->SetActive(false);
        menu.paneltrue = &GameObject::Create("Backdrop");
        menu.RateUs = &GameObject::Create("Rate");
        menu.ExistPanel = &GameObject::Create("Exit");
        ads.take();
        GameObject::Create("Trigger").AddComponent<InterstialAdCaller>();
        // Several frames, so that a repeated show would also turn up in the recorded calls.
        ads.context.run(3);
        if (acknowledged) {
            EXPECT_EQ(ads.take(), Calls{"interstitial show"});
            continue;
        }
        EXPECT_TRUE(menu.GDPRPanel->activeSelf());
        EXPECT_EQ(ads.take(), Calls{}) << "no ad over the notice";
        menu.CloseGDPRPanel();
        ads.context.run(3);
        EXPECT_EQ(ads.take(), Calls{"interstitial show"}) << "the menu's interstitial comes once, after the notice";
    }
}

TEST(InterstialAdCaller, LogsTheRemoteFlagAsItStands) {
    FakeAds ads;
    // Changed before the scene loads, so the default is in place when the trigger runs.
    ads.context.engine->settings().raw["services"]["remoteSettingsDefaults"]["block_ad"] = false;
    ads.load("holder.json");
    // With no ads wanted, the log line must still appear.
    GameObject::Create("Trigger").AddComponent<InterstialAdCaller>().preference = Adspref::none;
    ads.context.run(1);
    EXPECT_TRUE(ads.logged("Block_ad= False"));
}

TEST(InterstialAdCaller, AFailureIsLoggedAndTheSceneGoesOn) {
    FakeAds ads;
    ads.load("coordinator_only.json");
    setOnline(ads.context, true);
    GameObject::Create("Trigger").AddComponent<InterstialAdCaller>();
    ads.context.run(1);
    EXPECT_TRUE(ads.logged("empty reference to Admob_Initialization"));
    // find() gives 0 only for a line that begins with this text, so the name may still appear
    // later in a line.
    for (const Log::Line& line : ads.context.engine->log().captured())
        EXPECT_NE(line.text.find("InterstialAdCaller.Start"), 0u) << "caught inside AdmobAd, not at the callback";
}

TEST(admobShow, PutsTheBannerBackUpWhenItsSceneStarts) {
    FakeAds ads;
    ads.load("holder.json");
    // Clears the calls from loading; the one banner show must come from admobShow.
    ads.take();
    GameObject::Create("Banner").AddComponent<admobShow>();
    ads.context.run(1);
    EXPECT_EQ(ads.take(), Calls{"banner show"});
}
