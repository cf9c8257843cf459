/*
 * The buttons take two routes. Some call the coordinator or the second service directly, while
 * SimpleAdCaller and Rewarded first ask InternetConnectivity and go on in AdmobAd or CheckAndPlay
 * with its verdict. Those two try a loaded primary ad first, else request one and turn to the
 * second service. AdCallbackhanler only logs the second service's result.
 */
#include "ads/TestAds.h"

#include <exception>

#include "ads/Admob_Initialization.h"
#include "ads/InilizationRewardedVideo.h"
#include "ads/StaticRef.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/presentation/Text.h"
#include "platform/services/Application.h"
#include "shell/InternetConnectivity.h"

namespace {
Admob_Initialization& coordinator() { return *Admob_Initialization::_instance; }
}  // namespace

void TestAds::AdmbBanner() { coordinator().RequestBanner(); }

// Goes to DestoryBanner, not HideBanner.
void TestAds::HideBannerAdmobe() { coordinator().DestoryBanner(); }

void TestAds::AdmobInter() {
    coordinator().RequestInterstitial();
    coordinator().ShowInterstialAd();
}

void TestAds::AdmobReward() {
    coordinator().RequestRewardBasedVideo();
    coordinator().ShowRewardedAds();
}

void TestAds::ShowSecondServiceAd() {
    if (Advertisement::IsReady()) Advertisement::Show();
}

void TestAds::SimpleAdCaller() {
    // The callback holds a Ref and looks the panel up again, so a verdict that comes after the
    // panel is gone does nothing.
    Ref<TestAds> self(this);
    InternetConnectivity::_instance->CheckInternetConnection([self](bool isAvble, const std::shared_ptr<Ping>& p) {
        if (TestAds* panel = self.get()) panel->AdmobAd(isAvble, p);
    });
}

void TestAds::Rewarded() {
    Ref<TestAds> self(this);
    InternetConnectivity::_instance->CheckInternetConnection([self](bool isAvble, const std::shared_ptr<Ping>& p) {
        if (TestAds* panel = self.get()) panel->CheckAndPlay(isAvble, p);
    });
}

// Called only on a negative verdict, so the text is fixed: "Poor Net:False".
void TestAds::poorNet() { txt->text = std::string("Poor Net:") + "False"; }

void TestAds::AdmobAd(bool isAvble, const std::shared_ptr<Ping>&) {
    if (!isAvble) {
        poorNet();
        return;
    }
    try {
        if (coordinator().HasAdmobInterstialAvaible()) {
            // The panel alone mutes before an interstitial.
            AudioListener::setVolume(0);
            coordinator().ShowInterstialAd();
            return;
        }
        // Made after the loaded check has failed, so it serves a later press.
        coordinator().RequestInterstitial();
        if (Advertisement::IsReady()) Advertisement::Show();
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}

void TestAds::CheckAndPlay(bool isAvble, const std::shared_ptr<Ping>&) {
    if (!isAvble) {
        poorNet();
        return;
    }
    try {
        // A second, separate network answer: the checker's verdict writes to txt, while this one
        // opens the popup.
        if (Application::internetReachability() == NetworkReachability::NotReachable) {
            StaticRef::instnace->ShowNoInternet();
            return;
        }
        if (coordinator().HasRewardedAvaiable()) {
            AudioListener::setVolume(0);
            coordinator().ShowRewardedAds();
            return;
        }
        coordinator().RequestRewardBasedVideo();
        if (Advertisement::IsReady(InilizationRewardedVideo::rewardedPlacement)) {
            Ref<TestAds> self(this);
            ShowOptions options;
            // The handler is a member here, so it needs a live panel; the rewarded-video player's
            // static one does not.
            options.resultCallback = [self](ShowResult result) {
                if (TestAds* panel = self.get()) panel->AdCallbackhanler(result);
            };
            Advertisement::Show(InilizationRewardedVideo::rewardedPlacement, options);
        } else {
            StaticRef::instnace->ShowNoVideo();
        }
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}

void TestAds::AdCallbackhanler(ShowResult result) {
    try {
        // A failed video matches neither branch and leaves no log line.
        if (result == ShowResult::Skipped) Debug::Log("Ad Skipped");
        else if (result == ShowResult::Finished) Debug::Log("Ad Finished. Rewarding player...");
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}
