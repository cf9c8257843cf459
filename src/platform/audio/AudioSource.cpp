/*
 * Turns a source's calls and enable, disable and destroy events into requests to AudioSystem,
 * which owns the voices. Starting a sound needs a clip and an active, enabled source; stopping and
 * querying do not.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

AudioSystem& audio() { return Engine::current().module<AudioSystem>(); }

}  // namespace

bool AudioSource::ready() {
    if (isActiveAndEnabled()) return true;
    // Logged once per source, since nothing here clears the flag.
    if (!warnedDisabled_) Debug::LogError("AudioSource on '" + gameObject().name() + "' is disabled and cannot play");
    warnedDisabled_ = true;
    return false;
}

void AudioSource::Play() {
    if (!clip || !ready()) return;
    // Not being a one-shot makes AudioSystem stop this source's current clip first, hence the
    // restart.
    audio().play(*this, clip, 1, false, loop);
}

void AudioSource::Stop() {
    if (AudioSystem* system = Engine::current().findModule<AudioSystem>()) system->stop(*this);
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
    if (!shot || !ready()) return;
    audio().play(*this, shot, volumeScale, true, false);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = Engine::current().findModule<AudioSystem>();
    return system && system->isPlaying(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }
