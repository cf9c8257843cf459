/*
 * Forwards volume and pause to the current engine's AudioSystem, which holds the state; without an
 * engine the getters answer 1 and false and the setters do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace AudioListener {

float volume() { return Engine::exists() ? Engine::current().module<AudioSystem>().masterVolume() : 1.0f; }

void setVolume(float value) {
    if (Engine::exists()) Engine::current().module<AudioSystem>().setMasterVolume(value);
}

bool pause() { return Engine::exists() && Engine::current().module<AudioSystem>().paused(); }

void setPause(bool value) {
    if (Engine::exists()) Engine::current().module<AudioSystem>().setPaused(value);
}

}  // namespace AudioListener
