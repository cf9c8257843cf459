/*
 * Makes one automatic attempt at an ad per scene start. Start either calls AdmobAd at once or,
 * while the consent notice is open, leaves waitingForConsent set, and Update then makes the call
 * when the notice is gone.
 */
#include "ads/InterstialAdCaller.h"

#include <exception>

#include "ads/Admob_Initialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/SecondAds.h"
#include "shell/MainPageFunctions.h"

Ref<InterstialAdCaller> InterstialAdCaller::instance;

void InterstialAdCaller::Start() {
    instance = this;
    Debug::Log(std::string("Block_ad= ") + (RemoteSettings::GetBool("block_ad") ? "True" : "False"));
    if (preference == Adspref::ShowAds && Application::internetReachability() != NetworkReachability::NotReachable) {
        if (consentPending()) waitingForConsent = true;
        else AdmobAd();
    }
}

void InterstialAdCaller::Update() {
    // The flag is tested first, so the search for the menu runs only while an ad is held back.
    if (!waitingForConsent || consentPending()) return;
    waitingForConsent = false;
    AdmobAd();
}

// A scene without a MainPageFunctions has nothing to wait for.
bool InterstialAdCaller::consentPending() {
    MainPageFunctions* menu = FindObjectOfType<MainPageFunctions>();
    return menu && menu->consentPending();
}

void InterstialAdCaller::AdmobAd() {
    try {
        Admob_Initialization& coordinator = *Admob_Initialization::_instance;
        if (coordinator.HasAdmobInterstialAvaible()) {
            coordinator.ShowInterstialAd();
            return;
        }
        // This request serves a later call; the present one goes straight on to the second
        // service.
        coordinator.RequestInterstitial();
        if (Advertisement::IsReady()) Advertisement::Show();
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}
