// The four short effects of the game, played as overlapping one-shots on one
// source. Callers go through `Instance`, e.g. `SoundManager::Instance->Cut()`.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;

namespace Tarnel {

class SoundManager : public Behaviour {
public:
    static Ref<SoundManager> Instance;

    Ref<AudioSource> sfxSource;
    AudioClip winSound;
    AudioClip loseSound;
    AudioClip cutSound;
    AudioClip hitSound;

    void Win();
    void Lose();
    void Cut();
    void Hit();

    void Awake() override;

private:
    void PlayEffect(const AudioClip& clip);
};

}  // namespace Tarnel
