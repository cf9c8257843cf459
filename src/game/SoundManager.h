// The short effects of the game, played as overlapping one-shots on one
// source. Callers go through `Instance`, e.g. `SoundManager::Instance->Cut()`.
//
// A swipe touches links over a few frames. The audio system already joins
// copies of a clip asked for in one frame and keeps the mix below full
// scale; here each copy started within `crowdSeconds` of others asks for
// half the volume of the one before, so a quick run of cuts fades instead of
// hitting at full volume every frame.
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
    AudioClip starSound;
    static constexpr float crowdSeconds = 0.05f;

    void Win();
    void Lose();
    void Cut();
    void Hit();
    void Star();  // NOLINT(bugprone-virtual-near-miss): the star chime, named like the others, not Start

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
