#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace {

constexpr int mixerChannels = 32;

int mixerVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

struct AudioSystem::Device {
    struct Voice {
        int channel = -1;
        Ref<AudioSource> source;
        float scale = 1;      // one-shot volume scale
        float baseVolume = 0;  // source volume x scale at the last refresh
        int applied = -1;     // mixer volume last set
        bool oneShot = false;
    };

    bool tried = false;
    bool open = false;
    bool reportedBusy = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: could not be decoded
    std::vector<Voice> voices;
};

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<Device>()) {}

AudioSystem::~AudioSystem() {
    if (!device_->open) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : device_->chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::deviceOpen() const { return device_->open; }

size_t AudioSystem::voiceCount() const {
    return static_cast<size_t>(std::count_if(device_->voices.begin(), device_->voices.end(),
                                             [](const Device::Voice& v) { return Mix_Playing(v.channel) != 0; }));
}

namespace {

bool openDevice(Engine& engine, bool& tried, bool& open) {
    if (tried) return open;
    tried = true;
    if (engine.headless()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine.log().write(Log::Level::Info, std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine.log().write(Log::Level::Info, std::string("Audio: no sound device (") + Mix_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(mixerChannels);
    open = true;
    return true;
}

Mix_Chunk* chunkFor(Engine& engine, std::unordered_map<std::string, Mix_Chunk*>& chunks, const AudioClip& clip) {
    auto found = chunks.find(clip.file());
    if (found != chunks.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file().c_str());
    if (!chunk) engine.log().write(Log::Level::Error, "Audio: cannot decode " + clip.file() + ": " + Mix_GetError());
    chunks.emplace(clip.file(), chunk);
    return chunk;
}

}  // namespace

size_t AudioSystem::playCount(const std::string& clipName) const {
    return static_cast<size_t>(
        std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clipName; }));
}

void AudioSystem::setMasterVolume(float value) {
    masterVolume_ = std::clamp(value, 0.0f, 1.0f);
    endFrame();
}

void AudioSystem::setPaused(bool value) {
    paused_ = value;
    if (!device_->open) return;
    if (value) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void AudioSystem::play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot, bool loop) {
    if (!clip) return;
    float scale = std::max(0.0f, volumeScale);
    float base = std::clamp(source.volume, 0.0f, 1.0f) * scale;
    PlayedSound record;
    record.clip = clip.name();
    record.source = source.gameObject().name();
    record.frame = engine_.frame();
    record.volume = base * masterVolume_;
    record.oneShot = oneShot;
    record.loop = loop;
    if (!oneShot) stop(source);
    // A one-shot asked for while paused would burst out on resume; drop it.
    bool dropped = oneShot && paused_;
    Mix_Chunk* chunk = nullptr;
    if (!dropped && openDevice(engine_, device_->tried, device_->open)) chunk = chunkFor(engine_, device_->chunks, clip);
    if (chunk) {
        int channel = -1;
        for (int i = 0; i < mixerChannels && channel < 0; ++i) {
            if (!Mix_Playing(i)) channel = i;
        }
        if (channel < 0) {
            if (!device_->reportedBusy) engine_.log().write(Log::Level::Info, "Audio: every voice is busy, a sound was skipped");
            device_->reportedBusy = true;
        } else {
            auto& voices = device_->voices;
            voices.erase(std::remove_if(voices.begin(), voices.end(), [&](const Device::Voice& v) { return v.channel == channel; }),
                         voices.end());
            Device::Voice voice;
            voice.channel = channel;
            voice.source = source;
            voice.scale = scale;
            voice.baseVolume = base;
            voice.applied = mixerVolume(base * masterVolume_);
            voice.oneShot = oneShot;
            Mix_Volume(channel, voice.applied);
            if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0) {
                if (paused_) Mix_Pause(channel);
                record.audible = !paused_ && voice.applied > 0;
                voices.push_back(std::move(voice));
            }
        }
    }
    // A long session plays thousands of effects; keep the recent ones only.
    if (played_.size() >= playRecordLimit) played_.erase(played_.begin(), played_.begin() + playRecordLimit / 2);
    played_.push_back(std::move(record));
}

void AudioSystem::stop(AudioSource& source) {
    auto& voices = device_->voices;
    for (auto it = voices.begin(); it != voices.end();) {
        if (!it->oneShot && it->source.get() == &source) {
            Mix_HaltChannel(it->channel);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    for (const auto& voice : device_->voices) {
        if (!voice.oneShot && voice.source.get() == &source && Mix_Playing(voice.channel)) return true;
    }
    return false;
}

float AudioSystem::clipLength(const AudioClip& clip) {
    if (!clip || !openDevice(engine_, device_->tried, device_->open)) return 0;
    Mix_Chunk* chunk = chunkFor(engine_, device_->chunks, clip);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels)) return 0;
    int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(chunk->alen) / static_cast<float>(frequency * channels * bytesPerSample);
}

void AudioSystem::endFrame() {
    if (!device_->open) return;
    auto& voices = device_->voices;
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Device::Voice& v) { return !Mix_Playing(v.channel); }),
                 voices.end());
    for (auto& voice : voices) {
        // A one-shot whose source is gone plays on at its last volume.
        if (AudioSource* source = voice.source.get()) voice.baseVolume = std::clamp(source->volume, 0.0f, 1.0f) * voice.scale;
        int wanted = mixerVolume(voice.baseVolume * masterVolume_);
        if (wanted == voice.applied) continue;
        voice.applied = wanted;
        Mix_Volume(voice.channel, wanted);
    }
}
