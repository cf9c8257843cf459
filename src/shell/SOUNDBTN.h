// The sound on/off toggle: mutes through the listener's master volume and
// keeps the choice in the class-wide `val`, which the ad code reads when it
// restores the volume after a full-screen ad. The choice is not stored: it
// survives scene loads and every launch starts with sound on.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

class GameObject;

class SOUNDBTN : public Behaviour {
public:
    // 2 at launch, 1 after the player switched sound on, 0 after off; 1 and
    // 2 both mean sound on.
    static inline int32_t val = 2;

    Ref<GameObject> soundOffBtn;  // shown while sound is off
    Ref<GameObject> soundOnBtn;   // shown while sound is on

    static bool soundIsOn() { return val == 1 || val == 2; }

    // Reports missing buttons as soon as the toggle's values are set.
    void Awake() override;
    // Shows the button that matches `val`; leaves the volume alone.
    void Start() override;
    void SoundOff();
    void SoundOn();
};
