#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundOutputProbe.h"
#include "platform/core/GameObject.h"

namespace {

constexpr int mixerChannels = 32;

// SDL2_mixer is loaded when a window opens its sound device, never by a
// headless run: it and the libraries it needs cost a run's start-up about
// five milliseconds for nothing.
struct Mixer {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
};

// Null (with `error` set) when the library or one of its calls is missing.
const Mixer* loadMixer(std::string& error) {
    static Mixer mixer;
    static bool tried = false, loaded = false;
    if (tried) return loaded ? &mixer : nullptr;
    tried = true;
#if defined(__EMSCRIPTEN__)
    // The browser build links the mixer in: a page loads no shared objects.
    (void)error;
    mixer = {Mix_OpenAudio,   Mix_CloseAudio, Mix_AllocateChannels,
             Mix_LoadWAV_RW,  Mix_FreeChunk,  Mix_PlayChannelTimed,
             Mix_HaltChannel, Mix_Playing,    Mix_Pause,
             Mix_Resume,      Mix_Volume};
    loaded = true;
    return &mixer;
#else
    void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!library) {
        error = SDL_GetError();
        return nullptr;
    }
    bool complete = true;
    auto find = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)> >(SDL_LoadFunction(library, name));
        complete = complete && slot;
    };
    find(mixer.OpenAudio, "Mix_OpenAudio");
    find(mixer.CloseAudio, "Mix_CloseAudio");
    find(mixer.AllocateChannels, "Mix_AllocateChannels");
    find(mixer.LoadWAV_RW, "Mix_LoadWAV_RW");
    find(mixer.FreeChunk, "Mix_FreeChunk");
    find(mixer.PlayChannelTimed, "Mix_PlayChannelTimed");
    find(mixer.HaltChannel, "Mix_HaltChannel");
    find(mixer.Playing, "Mix_Playing");
    find(mixer.Pause, "Mix_Pause");
    find(mixer.Resume, "Mix_Resume");
    find(mixer.Volume, "Mix_Volume");
    if (!complete) {
        error = "SDL2_mixer lacks a function";
        return nullptr;
    }
    loaded = true;
    return &mixer;
#endif
}

// The largest sample of a decoded file, 0..1 of full scale; 1 when the
// format is one we do not read (the limiter then assumes the worst).
float peakOf(const SDL_AudioSpec& wav, const Uint8* data, Uint32 bytes) {
    float peak = 0;
    switch (wav.format) {
        case AUDIO_S16SYS:
            for (Uint32 i = 0; i + 1 < bytes; i += 2) {
                Sint16 sample;
                std::memcpy(&sample, data + i, 2);
                peak = std::max(peak, std::abs(static_cast<float>(sample)) / 32768.0f);
            }
            return peak;
        case AUDIO_U8:
            for (Uint32 i = 0; i < bytes; ++i)
                peak = std::max(peak, std::abs(static_cast<float>(data[i]) - 128) / 128.0f);
            return peak;
        case AUDIO_F32SYS:
            for (Uint32 i = 0; i + 3 < bytes; i += 4) {
                float sample;
                std::memcpy(&sample, data + i, 4);
                peak = std::max(peak, std::min(1.0f, std::abs(sample)));
            }
            return peak;
        default: return 1;
    }
}

}  // namespace

struct AudioSystem::Voice {
    std::string file;
    Ref<AudioSource> source;
    float scale = 1;       // one-shot volume scale
    float baseVolume = 0;  // source volume x scale at the last refresh
    float peak = 1;
    bool oneShot = false;
    bool loop = false;
    bool audible = false;
    uint64_t startFrame = 0;
    float remaining = 0;  // seconds left, counted while no device plays it
    int channel = -1;     // mixer channel; -1 without a device
    int applied = -1;     // mixer volume last set
};

struct AudioSystem::Device {
    struct Clip {
        float length = 0;
        float peak = 1;
        bool chunkTried = false;
        Mix_Chunk* chunk = nullptr;
    };

    bool tried = false;
    bool open = false;
    bool reportedBusy = false;
    std::unordered_map<std::string, Clip> clips;
    std::vector<Voice> voices;

    const Mixer* mix = nullptr;  // set while the device is open

    bool sounding(const Voice& voice) const { return voice.channel < 0 || mix->Playing(voice.channel) != 0; }
};

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<Device>()) {}

AudioSystem::~AudioSystem() {
    if (!device_->open) return;
    const Mixer& mix = *device_->mix;
    mix.HaltChannel(-1);
    for (auto& [file, clip] : device_->clips) {
        if (clip.chunk) mix.FreeChunk(clip.chunk);
    }
    mix.CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::deviceOpen() const { return device_->open; }

void AudioSystem::openDevice() {
    Device& d = *device_;
    if (d.tried || engine_.headless()) return;
    d.tried = true;
    const std::string nowhere = SoundOutputProbe::ofThisMachine().nothingToPlayOn();
    if (!nowhere.empty()) {
        engine_.log().write(Log::Level::Info, "Audio: " + nowhere + ", playing silently");
        return;
    }
    std::string missing;
    const Mixer* mix = loadMixer(missing);
    if (!mix) {
        engine_.log().write(Log::Level::Info, "Audio: no sound mixer (" + missing + "), playing silently");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine_.log().write(Log::Level::Info,
                            std::string("Audio: no sound device (") + SDL_GetError() + "), playing silently");
        return;
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine_.log().write(Log::Level::Info,
                            std::string("Audio: no sound device (") + Mix_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mix->AllocateChannels(mixerChannels);
    d.mix = mix;
    d.open = true;
}

namespace {

// Length and peak come from the file itself, so they are known without a
// device; the mixer's own copy is made only when a device plays it.
template <class Clip>
Clip& decoded(Engine& engine, std::unordered_map<std::string, Clip>& clips, const AudioClip& clip) {
    auto found = clips.find(clip.file());
    if (found != clips.end()) return found->second;
    Clip& entry = clips[clip.file()];
    // Only WAV headers are read here; other formats play on a device only,
    // with their length unknown (0) and the worst peak assumed.
    std::string extension = std::filesystem::path(clip.file()).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != ".wav") return entry;
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(clip.file().c_str(), &wav, &data, &bytes)) {
        engine.log().write(Log::Level::Error, "Audio: cannot decode " + clip.file() + ": " + SDL_GetError());
        return entry;
    }
    int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    if (frameBytes > 0 && wav.freq > 0)
        entry.length = static_cast<float>(bytes) / static_cast<float>(frameBytes * wav.freq);
    entry.peak = peakOf(wav, data, bytes);
    SDL_FreeWAV(data);
    return entry;
}

}  // namespace

size_t AudioSystem::playCount(const std::string& clipName) const {
    return static_cast<size_t>(
        std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clipName; }));
}

size_t AudioSystem::voiceCount() const {
    return static_cast<size_t>(std::count_if(device_->voices.begin(), device_->voices.end(),
                                             [this](const Voice& v) { return device_->sounding(v); }));
}

size_t AudioSystem::voiceCount(const std::string& clipName) const {
    return static_cast<size_t>(std::count_if(device_->voices.begin(), device_->voices.end(), [&](const Voice& v) {
        return device_->sounding(v) && std::filesystem::path(v.file).stem() == clipName;
    }));
}

void AudioSystem::setMasterVolume(float value) {
    masterVolume_ = std::clamp(value, 0.0f, 1.0f);
    refreshVolumes();
}

void AudioSystem::setPaused(bool value) {
    paused_ = value;
    if (!device_->open) return;
    if (value) {
        device_->mix->Pause(-1);
    } else {
        device_->mix->Resume(-1);
    }
}

void AudioSystem::removeVoice(size_t index) {
    auto& voices = device_->voices;
    if (voices[index].channel >= 0) device_->mix->HaltChannel(voices[index].channel);
    voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(index));
}

// Starts the voice on a free mixer channel; false when the clip cannot be
// decoded or every channel is busy.
bool AudioSystem::placeOnDevice(Voice& voice, const AudioClip& clip) {
    Device& d = *device_;
    auto& entry = d.clips[clip.file()];
    if (!entry.chunkTried) {
        entry.chunkTried = true;
        entry.chunk = d.mix->LoadWAV_RW(SDL_RWFromFile(clip.file().c_str(), "rb"), 1);
        if (!entry.chunk)
            engine_.log().write(Log::Level::Error, "Audio: cannot decode " + clip.file() + ": " + Mix_GetError());
    }
    if (!entry.chunk) return false;
    int channel = -1;
    for (int i = 0; i < mixerChannels && channel < 0; ++i) {
        if (!d.mix->Playing(i)) channel = i;
    }
    if (channel < 0) {
        if (!d.reportedBusy) engine_.log().write(Log::Level::Info, "Audio: every voice is busy, a sound was skipped");
        d.reportedBusy = true;
        return false;
    }
    // A voice that ended on this channel is gone.
    std::erase_if(d.voices, [channel](const Voice& v) { return v.channel == channel; });
    d.mix->Volume(channel, 0);  // set properly by refreshVolumes
    voice.applied = 0;
    if (d.mix->PlayChannelTimed(channel, entry.chunk, voice.loop ? -1 : 0, -1) < 0) return false;
    if (paused_) d.mix->Pause(channel);
    voice.channel = channel;
    voice.audible = !paused_ && voice.baseVolume * masterVolume_ > 0;
    return true;
}

void AudioSystem::play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot, bool loop) {
    if (!clip) return;
    Device& d = *device_;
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
    const bool dropped = oneShot && paused_;
    auto& voices = d.voices;
    auto sameThisFrame = std::find_if(voices.begin(), voices.end(), [&](const Voice& v) {
        return v.oneShot && v.file == clip.file() && v.startFrame == engine_.frame();
    });
    if (dropped) {
        // Recorded, never heard.
    } else if (oneShot && sameThisFrame != voices.end()) {
        // Heard once, at the loudest of the asks.
        sameThisFrame->baseVolume = std::max(sameThisFrame->baseVolume, base);
        sameThisFrame->scale = std::max(sameThisFrame->scale, scale);
        record.merged = true;
        record.audible = sameThisFrame->audible;
    } else {
        openDevice();  // a window that did not open it at start-up
        const auto& info = decoded(engine_, d.clips, clip);
        // The oldest voices of this clip make room.
        for (size_t count = voiceCount(clip.name()); count >= static_cast<size_t>(voicesPerClip); --count) {
            auto oldest =
                std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.file == clip.file(); });
            if (oldest == voices.end()) break;
            removeVoice(static_cast<size_t>(oldest - voices.begin()));
        }
        Voice voice;
        voice.file = clip.file();
        voice.source = source;
        voice.scale = scale;
        voice.baseVolume = base;
        voice.peak = info.peak;
        voice.oneShot = oneShot;
        voice.loop = loop;
        voice.startFrame = engine_.frame();
        // Unknown length: a one-shot counts one frame, the source's own clip plays until stopped.
        voice.remaining = info.length > 0 || oneShot ? info.length : std::numeric_limits<float>::infinity();
        // Headless runs count their voices as heard: the run has no device by design.
        voice.audible = engine_.headless() && !paused_ && base * masterVolume_ > 0;
        const bool placed = !d.open || placeOnDevice(voice, clip);
        record.audible = voice.audible;
        if (placed) {
            voices.push_back(std::move(voice));
            // One line a voice, so a headless run's sounds can be followed in its log.
            engine_.log().write(Log::Level::Info, "Sound: " + record.clip + " on '" + record.source + "'");
        }
    }
    refreshVolumes();
    // A long session plays thousands of effects; keep the recent ones only.
    if (played_.size() >= playRecordLimit) played_.erase(played_.begin(), played_.begin() + playRecordLimit / 2);
    played_.push_back(std::move(record));
}

void AudioSystem::setDuck(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == duck_) return;
    duck_ = value;
    refreshVolumes();
}

void AudioSystem::refreshVolumes() {
    auto& voices = device_->voices;
    // Worst case: every voice at its peak at once. Keep that below full scale.
    float sum = 0;
    for (const Voice& voice : voices) sum += voice.baseVolume * masterVolume_ * voice.peak;
    mixGain_ = sum > 1 ? 1 / sum : 1;
    for (Voice& voice : voices) {
        if (voice.channel < 0) continue;
        // Rounded down, so the mixer's steps never add up past the limit.
        int wanted = static_cast<int>(
            std::floor(std::clamp(voice.baseVolume * masterVolume_ * mixGain_ * duck_, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        if (wanted == voice.applied) continue;
        voice.applied = wanted;
        device_->mix->Volume(voice.channel, wanted);
    }
}

void AudioSystem::stop(AudioSource& source) {
    auto& voices = device_->voices;
    for (size_t i = voices.size(); i-- > 0;) {
        if (!voices[i].oneShot && voices[i].source.get() == &source) removeVoice(i);
    }
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    for (const auto& voice : device_->voices) {
        if (!voice.oneShot && voice.source.get() == &source && device_->sounding(voice)) return true;
    }
    return false;
}

float AudioSystem::clipLength(const AudioClip& clip) {
    if (!clip) return 0;
    return decoded(engine_, device_->clips, clip).length;
}

void AudioSystem::endFrame() {
    auto& voices = device_->voices;
    if (voices.empty()) return;
    const float dt = engine_.deltaTime();
    std::erase_if(voices, [&](Voice& voice) {
        if (voice.channel >= 0) return device_->mix->Playing(voice.channel) == 0;
        if (paused_ || voice.loop) return false;
        voice.remaining -= dt;
        return voice.remaining <= 0;
    });
    for (auto& voice : voices) {
        // A one-shot whose source is gone plays on at its last volume.
        if (AudioSource* source = voice.source.get())
            voice.baseVolume = std::clamp(source->volume, 0.0f, 1.0f) * voice.scale;
    }
    refreshVolumes();
}
