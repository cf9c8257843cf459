// Plays audio clips. `Play` runs the source's own clip (restarting it);
// `PlayOneShot` mixes a clip in on top of whatever the source plays, so
// one-shots overlap and none cuts off another. Everything passes through
// the listener's master volume and global pause (AudioListener.h).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class AudioSource : public Behaviour {
public:
    // Designer fields.
    AudioClip clip;
    float volume = 1;  // 0..1
    bool playOnAwake = true;
    bool loop = false;

    void Play();
    void Stop();  // the source's own clip; one-shots play to their end
    void PlayOneShot(const AudioClip& shot, float volumeScale = 1);
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool ready();
    bool warnedDisabled_ = false;
};
