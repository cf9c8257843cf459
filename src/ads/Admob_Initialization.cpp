/*
 * Enabling the object starts a request for each kind of ad; every request follows the same path:
 * get the ad object, put the static handlers on it, then load. The ad objects stay in class-wide
 * pointers, which the show, hide and query methods reach through one null check that throws.
 * Failures while talking to the service are logged and swallowed, whereas a missing configuration
 * holder stops the interstitial and banner requests with an exception. Closing a full-screen ad
 * leads back to the volume, and a reward is sent on as a message to the waiting object.
 */
#include "ads/Admob_Initialization.h"

#include <exception>
#include <string>

#include "ads/InilizationRewardedVideo.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "shell/AdsValues.h"
#include "shell/SOUNDBTN.h"

// Null until the matching request first gets an ad object. A request assigns the pointer only
// after the service call returns, so a call that throws leaves the earlier ad in place.
std::shared_ptr<BannerView> Admob_Initialization::bannerView;
std::shared_ptr<InterstitialAd> Admob_Initialization::interstitial;
std::shared_ptr<RewardBasedVideoAd> Admob_Initialization::rewardBasedVideo;
Ref<Admob_Initialization> Admob_Initialization::_instance;

namespace {
// Owner key of every handler the coordinator puts on an ad. The handlers
// touch class-wide state only, so they stay valid whatever happens to the
// object that registered them.
const int handlerKey = 0;

// Checks only that an ad object exists, not that it has loaded. The text in what ends up in the
// message, for example "no banner has been requested yet".
template <class Ad>
Ad& requested(const std::shared_ptr<Ad>& ad, const char* what) {
    if (!ad) throw ConfigurationError(std::string("Admob_Initialization: no ") + what + " has been requested yet");
    return *ad;
}

// The shared rewarded-video object is requested again and again; a handler
// is put on it once, however often that happens.
template <class AdEventType>
void registerOnce(AdEventType& event, typename AdEventType::Handler handler) {
    // The key is the address of handlerKey, so its value of 0 plays no part. Removing under that
    // key first makes a repeated request replace the handler instead of adding a second one, which
    // for the reward event would mean two messages for one video.
    event.remove(&handlerKey);
    event.add(&handlerKey, std::move(handler));
}

void logFailure(const std::exception& error) { Debug::Log(error.what()); }
}  // namespace

// The rewarded request catches its own failures, so the other two still run after it. Without a
// holder, RequestInterstitial throws: the banner is then not requested and _instance keeps its
// earlier value. A failure inside a request's own guard does not prevent _instance from being set.
void Admob_Initialization::OnEnable() {
    try {
        RequestRewardBasedVideo();
        RequestInterstitial();
        RequestBanner();
        _instance = this;
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

// Looks the holder up afresh on each call, so the ad requests depend on AdsValues having set its
// _instance before them.
AdsValues& Admob_Initialization::holder() {
    if (!AdsValues::_instance) throw ConfigurationError("Admob_Initialization: there is no AdsValues holder");
    return *AdsValues::_instance;
}

void Admob_Initialization::RequestRewardBasedVideo() {
    try {
        rewardBasedVideo = PrimaryAds::RewardBasedVideo();
        RewardBasedVideoAd& video = *rewardBasedVideo;
        // The handlers go on before LoadAd, so an event raised during the load already finds them.
        registerOnce(video.OnAdLoaded, &HandleRewardBasedVideoLoaded);
        registerOnce(video.OnAdFailedToLoad, &HandleRewardBasedVideoFailedToLoad);
        registerOnce(video.OnAdOpening, &HandleRewardBasedVideoOpened);
        registerOnce(video.OnAdStarted, &HandleRewardBasedVideoStarted);
        registerOnce(video.OnAdRewarded, &HandleRewardBasedVideoRewarded);
        registerOnce(video.OnAdClosed, &HandleRewardBasedVideoClosed);
        registerOnce(video.OnAdLeavingApplication, &HandleRewardBasedVideoLeftApplication);
        AdRequest request = AdRequest::Builder().Build();
        // The holder is first needed here. If it is missing, the error is logged, but
        // rewardBasedVideo is already set, so HasRewardedAvaiable asks the ad instead of throwing.
        video.LoadAd(request, holder().Admob_Rewarded_ID);
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

// Throws if no video object was ever obtained, and leaves the question of whether it has loaded to
// HasRewardedAvaiable.
void Admob_Initialization::ShowRewardedAds() { requested(rewardBasedVideo, "rewarded video").Show(); }

bool Admob_Initialization::HasRewardedAvaiable() { return requested(rewardBasedVideo, "rewarded video").IsLoaded(); }

void Admob_Initialization::RequestInterstitial() {
    // Outside the guard: without a holder the failure reaches the caller.
    std::string adUnitId = holder().Admob_Interstial_Id;
    try {
        interstitial = PrimaryAds::CreateInterstitial(adUnitId);
        InterstitialAd& ad = *interstitial;
        // Plain add is enough here, because the object comes from a create call for this request
        // and is not the shared one that registerOnce deals with.
        ad.OnAdLoaded.add(&handlerKey, &HandleOnAdLoaded);
        ad.OnAdFailedToLoad.add(&handlerKey, &HandleOnAdFailedToLoad);
        ad.OnAdOpening.add(&handlerKey, &HandleOnAdOpened);
        ad.OnAdClosed.add(&handlerKey, &HandleOnAdClosed);
        ad.OnAdLeavingApplication.add(&handlerKey, &HandleOnAdLeavingApplication);
        ad.LoadAd(AdRequest::Builder().Build());
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

void Admob_Initialization::ShowInterstialAd() { requested(interstitial, "interstitial").Show(); }

bool Admob_Initialization::HasAdmobInterstialAvaible() { return requested(interstitial, "interstitial").IsLoaded(); }

void Admob_Initialization::RequestBanner() {
    // Read outside the guard, as for the interstitial, so a missing holder reaches the caller.
    AdsValues& values = holder();
    std::string adUnitId = values.Admob_Banner_ID;
    // The number is converted without a range check, so adsPosition has to follow the numbering of
    // AdPosition.
    auto position = static_cast<AdPosition>(values.adsPosition);
    try {
        bannerView = PrimaryAds::CreateBannerView(adUnitId, AdSize::SmartBanner(), position);
        BannerView& banner = *bannerView;
        banner.OnAdLoaded.add(&handlerKey, &HandleAdLoaded);
        banner.OnAdFailedToLoad.add(&handlerKey, &HandleAdFailedToLoad);
        banner.OnAdOpening.add(&handlerKey, &HandleAdOpened);
        banner.OnAdClosed.add(&handlerKey, &HandleAdClosed);
        banner.OnAdLeavingApplication.add(&handlerKey, &HandleAdLeftApplication);
        banner.LoadAd(AdRequest::Builder().Build());
        // Shown at once: the service puts it up when its load is done.
        banner.Show();
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

// With no banner requested this only logs, so it can be called at any time.
void Admob_Initialization::DestoryBanner() {
    try {
        requested(bannerView, "banner").Destroy();
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

// Unlike DestoryBanner and ShowBanner, this lets the exception for a missing banner through to the
// caller.
void Admob_Initialization::HideBanner() { requested(bannerView, "banner").Hide(); }

void Admob_Initialization::ShowBanner() {
    try {
        requested(bannerView, "banner").Show();
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

// Any value of SOUNDBTN::val other than 1 or 2, such as 0, leaves the volume as it stands.
void Admob_Initialization::restoreVolume() {
    if (SOUNDBTN::val == 1 || SOUNDBTN::val == 2) AudioListener::setVolume(1);
}

void Admob_Initialization::HandleAdLoaded(const void*, const EventArgs&) {
    Debug::Log("HandleAdLoaded event received");
}

void Admob_Initialization::HandleAdFailedToLoad(const void*, const AdFailedToLoadEventArgs& args) {
    Debug::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void Admob_Initialization::HandleAdOpened(const void*, const EventArgs&) {
    Debug::Log("HandleAdOpened event received");
}

// Only logs: the volume is given back by the close handlers of the two full-screen ads.
void Admob_Initialization::HandleAdClosed(const void*, const EventArgs&) {
    Debug::Log("HandleAdClosed event received");
}

void Admob_Initialization::HandleAdLeftApplication(const void*, const EventArgs&) {
    Debug::Log("HandleAdLeavingApplication event received");
}

// The interstitial handlers write the same words as the banner ones, so a log line alone does not
// tell which of the two ads it came from.
void Admob_Initialization::HandleOnAdLoaded(const void*, const EventArgs&) {
    Debug::Log("HandleAdLoaded event received");
}

void Admob_Initialization::HandleOnAdFailedToLoad(const void*, const AdFailedToLoadEventArgs& args) {
    Debug::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void Admob_Initialization::HandleOnAdOpened(const void*, const EventArgs&) {
    Debug::Log("HandleAdOpened event received");
}

void Admob_Initialization::HandleOnAdClosed(const void*, const EventArgs&) {
    Debug::Log("HandleAdClosed event received");
    restoreVolume();
}

void Admob_Initialization::HandleOnAdLeavingApplication(const void*, const EventArgs&) {
    Debug::Log("HandleAdLeavingApplication event received");
}

void Admob_Initialization::HandleRewardBasedVideoLoaded(const void*, const EventArgs&) {
    Debug::Log("HandleRewardBasedVideoLoaded event received");
}

void Admob_Initialization::HandleRewardBasedVideoFailedToLoad(const void*, const AdFailedToLoadEventArgs& args) {
    try {
        Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
    } catch (const std::exception& error) {
        logFailure(error);
    }
}

void Admob_Initialization::HandleRewardBasedVideoOpened(const void*, const EventArgs&) {
    Debug::Log("HandleRewardBasedVideoOpened event received");
}

void Admob_Initialization::HandleRewardBasedVideoStarted(const void*, const EventArgs&) {
    Debug::Log("HandleRewardBasedVideoStarted event received");
}

void Admob_Initialization::HandleRewardBasedVideoRewarded(const void*, const Reward& args) {
    // The rewarded-video player's step: pass the reward on to the lock that
    // offered the video, if it is still there.
    try {
        // The receiver may have gone while the video played, so both an empty reference and an
        // object already marked for destruction are passed over. An exception from the message is
        // caught here, and the reward is still logged below.
        GameObject* receiver = InilizationRewardedVideo::callBackObject.get();
        if (receiver && !receiver->isMarkedForDestruction()) receiver->SendMessage("VideoWatches");
    } catch (const std::exception& error) {
        logFailure(error);
    }
    // An amount of 2.5 with the type "coins" ends the line with "for 2.5 coins".
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + amountText(args.Amount) + " " + args.Type);
}

// Gives the sound back whether or not a reward came before the close.
void Admob_Initialization::HandleRewardBasedVideoClosed(const void*, const EventArgs&) {
    restoreVolume();
    Debug::Log("HandleRewardBasedVideoClosed event received");
}

void Admob_Initialization::HandleRewardBasedVideoLeftApplication(const void*, const EventArgs&) {
    Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

std::string Admob_Initialization::amountText(double amount) { return numbertext::shortest(amount); }
