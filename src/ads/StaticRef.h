// The popup holder of the rewarded-video flow: no internet, no video, and
// the question whether to watch one. An audio source on its own object, if
// any, is the click played when the popups close.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <string>

#include "platform/core/Routine.h"

class AudioSource;
class GameObject;
class ParticleSystem;
class Text;

class StaticRef : public Behaviour {
public:
    static Ref<StaticRef> instnace;

    Ref<GameObject> NoVideo;
    Ref<GameObject> NoInternet;
    Ref<GameObject> VideoConformiation;
    // Optional scene data: the confirmation's text, which names the item on
    // offer; a popup saying why a video closed before its end unlocked
    // nothing; and the unlock's celebration (a popup, a burst at the item
    // and a sound), held back while a full-screen ad is still up.
    Ref<Text> ConformationText;
    Ref<GameObject> VideoClosedEarly;
    Ref<Text> VideoClosedEarlyText;
    Ref<GameObject> Unlocked;
    Ref<Text> UnlockedText;
    Ref<ParticleSystem> UnlockBurst;
    Ref<AudioSource> UnlockSound;

    // The item the last confirmation offered, as its lock names it.
    std::string offeredItem;

    void Start() override;

    void ShowConformationVideo();
    void ShowNoVideo();
    void ShowNoInternet();
    void ShowVideoClosedEarly();
    // `item` was unlocked by a video; `at` is where it stands in the world.
    void CelebrateUnlock(const std::string& item, Vector3 at);
    void ClosedGameObj();
    // Closes the popups first, so one the player raises while starting stays
    // up, then raises onWatchVideoSure.
    void WatchVideoSure();
    // The player said yes to a video. The rewarded-video caller joins it:
    // it uses these popups, so they never name it.
    static Event<>& onWatchVideoSure();

private:
    Routine celebrate(std::string item, Vector3 at);
};
