// The sound that runs under the whole game: the music loop and the click
// of every button. Its object is kept across scenes and placed in each
// scene that can start a session (menu, loader); a second copy, found on
// arrival, removes itself, so the music never restarts or doubles. Both
// play through the listener's master volume, so the sound switch mutes them.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;
class Button;

namespace Tarnel {

class GameAudio : public Behaviour {
public:
    Ref<AudioSource> musicSource;  // plays its own clip, looped
    Ref<AudioSource> clickSource;
    AudioClip clickSound;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Clicked(Button& button);

    bool duplicate_ = false;
    bool listening_ = false;
};

}  // namespace Tarnel
