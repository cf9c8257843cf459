/*
 * Sets the master volume to 0 or 1 and shows the button that matches. Since the choice is static,
 * a toggle in a newly loaded scene picks it up in Start().
 */
#include "shell/SOUNDBTN.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void SOUNDBTN::Awake() {
    // A missing button is only logged here; Start() still uses both.
    if (!soundOffBtn || !soundOnBtn)
        Engine::current().log().write(Log::Level::Error, "Sound Button Refernce missing Pass them..");
}

void SOUNDBTN::Start() {
    bool on = soundIsOn();
    soundOnBtn->SetActive(on);
    soundOffBtn->SetActive(!on);
}

void SOUNDBTN::SoundOff() {
    val = 0;
    AudioListener::setVolume(0);
    soundOffBtn->SetActive(true);
    soundOnBtn->SetActive(false);
}

void SOUNDBTN::SoundOn() {
    val = 1;
    AudioListener::setVolume(1);
    soundOnBtn->SetActive(true);
    soundOffBtn->SetActive(false);
}
