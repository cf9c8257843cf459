/*
 * Switches three popup objects on and off, and publishes itself in instnace at Start for the locks
 * and video players to call.
 */
#include "ads/StaticRef.h"

#include "ads/InilizationRewardedVideo.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

Ref<StaticRef> StaticRef::instnace;

void StaticRef::Start() { instnace = this; }

void StaticRef::ShowConformationVideo() { VideoConformiation->SetActive(true); }

void StaticRef::ShowNoVideo() { NoVideo->SetActive(true); }

void StaticRef::ShowNoInternet() { NoInternet->SetActive(true); }

void StaticRef::ClosedGameObj() {
    if (auto* click = GetComponent<AudioSource>()) click->Play();
    NoVideo->SetActive(false);
    NoInternet->SetActive(false);
    VideoConformiation->SetActive(false);
}

void StaticRef::WatchVideoSure() {
    ClosedGameObj();
    // Needs a video player whose Start has already run, since that sets instance.
    InilizationRewardedVideo::instance->CallingRewardedVideo();
}
