// The second set of menu button handlers: play, three links fixed in the
// program, two panels, and a pair that pauses and resumes all audio.
#pragma once

#include <string>

#include "platform/core/Component.h"

class GameObject;

class MenuScript : public Behaviour {
public:
    static constexpr const char* storeAppPage = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* developerPage = "https://play.google.com/store/apps/developer?id=Orvane";
    static constexpr const char* privacyPage = "https://orvane.games/tarnel/privacy.html";

    Ref<GameObject> rate;
    Ref<GameObject> privacy;

    void playOnClick();
    void rateOnClick();
    void moreGamesOnClick();
    void privacyOnClick();
    void openRate();
    void openPrivacy();
    // The pause flag follows the component's own enabled flag; the volume
    // is left at 1 either way.
    void soundOFF();
    void soundOn();
};
