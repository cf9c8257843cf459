/*
 * Shows and hides the popups of the rewarded-video flow and passes the player's yes on through a
 * static event. Other components reach it by instnace and set offeredItem before asking for the
 * confirmation; the same name is used again if the video is closed early.
 */
#include "ads/StaticRef.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Text.h"
#include "platform/services/AdOverlay.h"

Ref<StaticRef> StaticRef::instnace;

// The holder that started last is the one in use.
void StaticRef::Start() { instnace = this; }

// An empty offeredItem leaves the text as the caller wrote it, which the hint button relies on.
void StaticRef::ShowConformationVideo() {
    if (ConformationText && !offeredItem.empty())
        ConformationText->text = "Watch a short video to the end and " + offeredItem + " is yours for good.";
    VideoConformiation->SetActive(true);
}

void StaticRef::ShowVideoClosedEarly() {
    if (!VideoClosedEarly) return;
    const std::string item = offeredItem.empty() ? std::string("the outfit") : offeredItem;
    if (VideoClosedEarlyText)
        VideoClosedEarlyText->text =
            "The video was closed before its end, so " + item + " is still locked. Watch one to the end to unlock it.";
    VideoClosedEarly->SetActive(true);
}

// Runs on the popup holder because the lock that calls it destroys itself straight afterwards.
void StaticRef::CelebrateUnlock(const std::string& item, Vector3 at) { StartCoroutine(celebrate(item, at)); }

// Takes the name by value: the routine can wait past the life of the lock whose string was passed
// in.
Routine StaticRef::celebrate(std::string item, Vector3 at) {
    // The reward comes while the video is still on screen.
    co_yield WaitUntil{[] { return !adOverlayBlocksInput(Engine::current()); }};
    if (UnlockBurst) {
        UnlockBurst->transform().setPosition(at);
        UnlockBurst->Play();
    }
    if (UnlockSound) UnlockSound->Play();
    if (Unlocked) {
        if (UnlockedText) UnlockedText->text = item + " is yours! Tap it to wear it.";
        Unlocked->SetActive(true);
    }
}

void StaticRef::ShowNoVideo() { NoVideo->SetActive(true); }

void StaticRef::ShowNoInternet() { NoInternet->SetActive(true); }

void StaticRef::ClosedGameObj() {
    if (auto* click = GetComponent<AudioSource>()) click->Play();
    NoVideo->SetActive(false);
    NoInternet->SetActive(false);
    VideoConformiation->SetActive(false);
    if (VideoClosedEarly) VideoClosedEarly->SetActive(false);
    if (Unlocked) Unlocked->SetActive(false);
}

void StaticRef::WatchVideoSure() {
    ClosedGameObj();
    onWatchVideoSure().invoke();
}

// The event is created on first use and shared by all holders, so a listener can join before any
// holder has started.
Event<>& StaticRef::onWatchVideoSure() {
    static Event<> event;
    return event;
}
