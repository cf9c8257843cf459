// The engine's audio module on SDL2_mixer: opens the sound device on first
// use (the dummy driver when headless), mixes the sources' voices, applies
// the listener's volume and pause, and keeps a record of every play for
// tests and logs. Without a sound device the game plays silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AudioClip;
class AudioSource;

struct PlayedSound {
    std::string clip;          // clip name ("lose")
    std::string source;        // the source's object name
    uint64_t frame = 0;
    float volume = 0;          // effective: source x one-shot scale x master
    bool oneShot = false;
    bool loop = false;
    bool audible = false;      // mixed on a device, not paused, volume above 0
};

class AudioSystem : public EngineModule {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The record of recent plays (up to playRecordLimit), oldest first.
    static constexpr size_t playRecordLimit = 4096;
    const std::vector<PlayedSound>& played() const { return played_; }
    size_t playCount(const std::string& clipName) const;
    void clearPlayed() { played_.clear(); }
    bool deviceOpen() const;
    // Sounds on the mixer now (playing or held by the pause).
    size_t voiceCount() const;

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float value);
    bool paused() const { return paused_; }
    void setPaused(bool value);

    // Used by AudioSource.
    void play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot, bool loop);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    float clipLength(const AudioClip& clip);

    void endFrame() override;

private:
    struct Device;
    Engine& engine_;
    std::unique_ptr<Device> device_;
    std::vector<PlayedSound> played_;
    float masterVolume_ = 1;
    bool paused_ = false;
};
