/*
 * Plays a rewarded video when the player says yes in the popups, and follows how it ends. Start
 * joins the yes event and the primary service's video events; CheckAndPlay then chooses the
 * service. For a primary video, awaitingReward_ links the show to the reward, load failure or
 * close that follows. The second service reports once, through AdCallbackhanler, which messages
 * callBackObject itself.
 */
#include "ads/InilizationRewardedVideo.h"

#include <exception>
#include <utility>

#include "ads/Admob_Initialization.h"
#include "ads/StaticRef.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"
#include "platform/services/PrimaryAds.h"
#include "platform/services/RemoteSettings.h"

Ref<GameObject> InilizationRewardedVideo::callBackObject;
Ref<InilizationRewardedVideo> InilizationRewardedVideo::instance;

void InilizationRewardedVideo::Start() {
    instance = this;
    // One answer to a yes, by whichever caller started last.
    StaticRef::onWatchVideoSure().removeAll(&instance);
    // Captures no player but looks up instance when the event fires, so the handler may outlive
    // the player that added it.
    StaticRef::onWatchVideoSure().add(&instance, [] {
        if (InilizationRewardedVideo* current = instance.get()) current->CallingRewardedVideo();
    });
    auto video = PrimaryAds::RewardBasedVideo();
    video->OnAdRewarded.add(this, [this](const void*, const Reward&) { awaitingReward_ = false; });
    video->OnAdFailedToLoad.add(this, [this](const void*, const AdFailedToLoadEventArgs&) { awaitingReward_ = false; });
    // A reward clears the flag before the close is handled, so only a close with the flag still
    // set brings up the popup. The exchange also resets it, so one show is answered once.
    video->OnAdClosed.add(this, [this](const void*, const EventArgs&) {
        if (!std::exchange(awaitingReward_, false)) return;
        if (StaticRef* popups = StaticRef::instnace.get()) popups->ShowVideoClosedEarly();
    });
}

// Only the handlers keyed by this are removed, as they capture it. The yes handler is keyed by the
// static instance and stays until another Start replaces it.
void InilizationRewardedVideo::OnDestroy() {
    auto video = PrimaryAds::RewardBasedVideo();
    video->OnAdRewarded.remove(this);
    video->OnAdFailedToLoad.remove(this);
    video->OnAdClosed.remove(this);
}

void InilizationRewardedVideo::CallingRewardedVideo() {
    if (RemoteSettings::GetBool("block_ad")) CheckAndPlay();
}

void InilizationRewardedVideo::CheckAndPlay() {
    try {
        if (Application::internetReachability() == NetworkReachability::NotReachable) {
            StaticRef::instnace->ShowNoInternet();
            return;
        }
        Admob_Initialization& coordinator = *Admob_Initialization::_instance;
        if (coordinator.HasRewardedAvaiable()) {
            AudioListener::setVolume(0);
            // Set before the show, so that events raised during that call already find it.
            awaitingReward_ = true;
            coordinator.ShowRewardedAds();
            return;
        }
        // A primary video loads meanwhile for the next try.
        coordinator.RequestRewardBasedVideo();
        if (Advertisement::IsReady(rewardedPlacement)) {
            ShowOptions options;
            options.resultCallback = &InilizationRewardedVideo::AdCallbackhanler;
            Advertisement::Show(rewardedPlacement, options);
        } else {
            StaticRef::instnace->ShowNoVideo();
        }
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}

// Skipped explains why nothing was unlocked, Finished pays, and Failed does nothing. Standard
// exceptions, including those from the receiver, are logged here and don't travel back into the ad
// service.
void InilizationRewardedVideo::AdCallbackhanler(ShowResult result) {
    try {
        switch (result) {
            case ShowResult::Skipped:
                Debug::Log("Ad Skipped");
                if (StaticRef* popups = StaticRef::instnace.get()) popups->ShowVideoClosedEarly();
                break;
            case ShowResult::Finished:
                Debug::Log("Ad Finished. Rewarding player...");
                callBackObject->SendMessage("VideoWatches");
                break;
            case ShowResult::Failed: break;
        }
    } catch (const std::exception& error) {
        Debug::Log(error.what());
    }
}
