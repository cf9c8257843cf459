// The engine's audio module on SDL2_mixer: mixes the sources' voices,
// applies the listener's volume and pause, and keeps a record of every
// play for tests and logs.
//
// Voices are kept by this module whether or not a sound device is open, so
// a headless run (which opens none) counts and times its sounds like a
// window does. The window opens the device at start-up, so the first sound
// does not stall a frame; without a device the game plays silently.
//
// So that stacked effects never distort: a clip started again in the frame
// it started joins the voice it has (the blade touching three links plays
// one cut), at most `voicesPerClip` voices of one clip play at a time (a
// new one takes the place of the oldest), and when the voices' peaks added
// up would pass full scale, every voice is turned down by the same factor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AudioClip;
class AudioSource;

struct PlayedSound {
    std::string clip;    // clip name ("lose")
    std::string source;  // the source's object name
    uint64_t frame = 0;
    float volume = 0;  // effective: source x one-shot scale x master
    bool oneShot = false;
    bool loop = false;
    bool audible = false;  // on a voice (of the device, or headless), not paused, volume above 0
    bool merged = false;   // joined a voice of the same clip started this frame
};

class AudioSystem : public EngineModule {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    static constexpr int voicesPerClip = 3;

    // Opens the sound device now rather than at the first sound (the
    // window does this at start-up). Headless runs never open one.
    void openDevice();
    bool deviceOpen() const;

    // The record of recent plays (up to playRecordLimit), oldest first.
    static constexpr size_t playRecordLimit = 4096;
    const std::vector<PlayedSound>& played() const { return played_; }
    // Plays asked for, merged ones included.
    size_t playCount(const std::string& clipName) const;
    // Voices sounding now (or held by the pause), with or without a device.
    size_t voiceCount() const;
    size_t voiceCount(const std::string& clipName) const;
    // The factor every voice is turned down by so the mix stays below full
    // scale (1 while the voices' peaks add up to less).
    float mixGain() const { return mixGain_; }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float value);
    bool paused() const { return paused_; }
    void setPaused(bool value);
    // Music and effects turned down under a full-screen ad: a level of its
    // own, so the listener's volume (the player's mute switch) is untouched.
    static constexpr float duckedLevel = 0.15f;
    float duck() const { return duck_; }
    void setDuck(float value);

    // Used by AudioSource.
    void play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot, bool loop);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    float clipLength(const AudioClip& clip);

    void endFrame() override;

private:
    struct Device;
    struct Voice;
    void refreshVolumes();
    void removeVoice(size_t index);
    bool placeOnDevice(Voice& voice, const AudioClip& clip);

    Engine& engine_;
    std::unique_ptr<Device> device_;
    std::vector<PlayedSound> played_;
    float masterVolume_ = 1;
    float mixGain_ = 1;
    float duck_ = 1;
    bool paused_ = false;
};
