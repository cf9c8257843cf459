/*
 * Adds AudioSource to the component registry under its string name, binding four data members as
 * fields and two methods as operations, in one chained call.
 */
#include "platform/audio/RegisterAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

void registerAudioComponents(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .operation("Play", &AudioSource::Play)
        .operation("Stop", &AudioSource::Stop);
}
