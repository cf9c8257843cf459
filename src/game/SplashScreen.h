// The first scene's component: fills the progress image while the splash
// runs and brings up "Main Menu" 3 seconds after the cooldown began.
#pragma once

#include "platform/core/Component.h"

class Image;

class SplashScreen : public Behaviour {
public:
    static constexpr float menuDelaySeconds = 3.0f;

    Ref<Image> cooldown;       // the progress image that fills up
    bool coolingDown = false;  // the splash runs only while this holds
    float waitTime = 30;       // seconds from empty to full

    void Update() override;
    Routine sceneLoad();

private:
    // The first request starts the one routine that loads the menu; later
    // requests would only wait behind it.
    bool loadRequested_ = false;
};
