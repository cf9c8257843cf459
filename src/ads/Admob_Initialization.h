// The ad coordinator: the game's one door to the primary ad service. It
// requests, shows and hides the banner, the interstitial and the rewarded
// video, answers whether the full-screen ones are loaded, and logs every
// event the service reports. It never decides when an ad appears (the level
// flow and the triggers do) and never mutes; it only gives the sound back
// when a full-screen ad closes, unless the player switched it off.
//
// Its state is class-wide so that it outlives the object and every scene
// load; the object itself sits on a kept tree made after the configuration
// holder (prefabs/ad_coordinator.json).
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/PrimaryAds.h"

class AdsValues;

class Admob_Initialization : public Behaviour {
public:
    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo;
    static Ref<Admob_Initialization> _instance;

    void OnEnable() override;

    void RequestRewardBasedVideo();
    void ShowRewardedAds();
    bool HasRewardedAvaiable();
    void RequestInterstitial();
    void ShowInterstialAd();
    bool HasAdmobInterstialAvaible();
    void RequestBanner();
    void DestoryBanner();
    void HideBanner();
    void ShowBanner();

    // Banner events.
    static void HandleAdLoaded(const void* sender, const EventArgs& args);
    static void HandleAdFailedToLoad(const void* sender, const AdFailedToLoadEventArgs& args);
    static void HandleAdOpened(const void* sender, const EventArgs& args);
    static void HandleAdClosed(const void* sender, const EventArgs& args);
    static void HandleAdLeftApplication(const void* sender, const EventArgs& args);
    // Interstitial events.
    static void HandleOnAdLoaded(const void* sender, const EventArgs& args);
    static void HandleOnAdFailedToLoad(const void* sender, const AdFailedToLoadEventArgs& args);
    static void HandleOnAdOpened(const void* sender, const EventArgs& args);
    static void HandleOnAdClosed(const void* sender, const EventArgs& args);
    static void HandleOnAdLeavingApplication(const void* sender, const EventArgs& args);
    // Rewarded-video events.
    static void HandleRewardBasedVideoLoaded(const void* sender, const EventArgs& args);
    static void HandleRewardBasedVideoFailedToLoad(const void* sender, const AdFailedToLoadEventArgs& args);
    static void HandleRewardBasedVideoOpened(const void* sender, const EventArgs& args);
    static void HandleRewardBasedVideoStarted(const void* sender, const EventArgs& args);
    static void HandleRewardBasedVideoRewarded(const void* sender, const Reward& args);
    static void HandleRewardBasedVideoClosed(const void* sender, const EventArgs& args);
    static void HandleRewardBasedVideoLeftApplication(const void* sender, const EventArgs& args);

    // The reward amount as the log writes it: the shortest text that reads
    // back as the same double ("10", "2.5").
    static std::string amountText(double amount);

private:
    static AdsValues& holder();
    static void restoreVolume();
};
