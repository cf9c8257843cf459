// Shows an interstitial when its scene starts, if the designer asked for
// ads there and the network is reachable: the primary one when loaded,
// else a new request and the second service's default placement. On the
// menu's first launch it waits until the consent notice is acknowledged, so
// the notice is never covered by an ad.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/AdsValues.h"

class InterstialAdCaller : public Behaviour {
public:
    static Ref<InterstialAdCaller> instance;

    Adspref preference = Adspref::ShowAds;

    void Start() override;
    void Update() override;
    void AdmobAd();

private:
    static bool consentPending();

    bool waitingForConsent = false;
};
