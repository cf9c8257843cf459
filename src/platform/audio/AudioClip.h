// A sound asset: a WAV file in assets/ (OGG plays in a window only),
// decoded on first use.
// Scene files name it by asset path ("sounds/win.wav"); copies share one
// decoded sound. An empty clip plays nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/core/FieldCodec.h"

class AudioClip {
public:
    AudioClip() = default;
    // `file` is a resolved file path; throws FieldError when it does not exist.
    static AudioClip Load(const std::string& file);

    explicit operator bool() const { return static_cast<bool>(data_); }
    bool operator==(const AudioClip& other) const {
        return data_ == other.data_ || (data_ && other.data_ && data_->file == other.data_->file);
    }
    // The file name without folder and extension ("win").
    const std::string& name() const;
    const std::string& file() const;
    // Seconds, read from the file (no sound device needed); 0 for a file that cannot be decoded.
    float length() const;

private:
    struct Data {
        std::string file;
        std::string name;
    };
    std::shared_ptr<const Data> data_;
};

template <>
struct FieldCodec<AudioClip> {
    static const char* kind() { return "audio clip"; }
    static AudioClip read(const Json& v, FieldContext& context);
};
