// The ad test panel: one button per ad path, for trying each by hand
// (assets/scenes/test_ads.json, opened with --scene). Nothing here grants a
// reward.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/SecondAds.h"

class Ping;
class Text;

class TestAds : public Behaviour {
public:
    // Shows the network verdict when it is negative.
    Ref<Text> txt;

    void AdmbBanner();
    void HideBannerAdmobe();
    void AdmobInter();
    void AdmobReward();
    void ShowSecondServiceAd();
    // Both ask the connectivity checker first.
    void SimpleAdCaller();
    void Rewarded();

    void AdmobAd(bool isAvble, const std::shared_ptr<Ping>& p);
    void CheckAndPlay(bool isAvble, const std::shared_ptr<Ping>& p);
    void AdCallbackhanler(ShowResult result);

private:
    void poorNet();
};
