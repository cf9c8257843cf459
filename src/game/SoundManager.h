// The four short effects of the game, played as overlapping one-shots on one
// source. Callers go through `Instance`, e.g. `SoundManager::Instance->Cut()`.
//
// One swipe can touch half a dozen links in a frame, and as many copies of
// one clip started together add up in step and clip. So each copy of a clip
// started within `crowdSeconds` of others plays at half the volume of the
// one before: every play still sounds, the sum stays under twice one clip.
#pragma once

#include <string>
#include <vector>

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
    static constexpr float crowdSeconds = 0.05f;

    void Win();
    void Lose();
    void Cut();
    void Hit();

    void Awake() override;

private:
    void PlayEffect(const AudioClip& clip);

    struct RecentPlay {
        std::string file;
        float at;
    };
    std::vector<RecentPlay> recent_;
};

}  // namespace Tarnel
