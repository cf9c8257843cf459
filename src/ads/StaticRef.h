// The popup holder of the rewarded-video flow: no internet, no video, and
// the question whether to watch one. An audio source on its own object, if
// any, is the click played when the popups close.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class StaticRef : public Behaviour {
public:
    static Ref<StaticRef> instnace;

    Ref<GameObject> NoVideo;
    Ref<GameObject> NoInternet;
    Ref<GameObject> VideoConformiation;

    void Start() override;

    void ShowConformationVideo();
    void ShowNoVideo();
    void ShowNoInternet();
    void ClosedGameObj();
    // Closes the popups first, so one the player raises while starting stays up.
    void WatchVideoSure();
};
