/*
 * Makes light handles to sound files: a clip holds just a path and a name, and asks the running
 * engine's audio module for its length, which needs the file's contents.
 */
#include "platform/audio/AudioClip.h"

#include <filesystem>

#include "platform/audio/AudioSystem.h"
#include "platform/core/DataFile.h"

AudioClip AudioClip::Load(const std::string& file) {
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as missing, so the caller
    // gets a FieldError and no filesystem exception.
    if (!std::filesystem::is_regular_file(file, error)) throw FieldError("no sound file " + file);
    AudioClip clip;
    auto data = std::make_shared<Data>();
    data->file = file;
    data->name = std::filesystem::path(file).stem().string();
    clip.data_ = std::move(data);
    return clip;
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

const std::string& AudioClip::file() const {
    static const std::string none;
    return data_ ? data_->file : none;
}

float AudioClip::length() const {
    if (!data_ || !Engine::exists()) return 0;
    return Engine::current().module<AudioSystem>().clipLength(*this);
}

AudioClip FieldCodec<AudioClip>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected a sound file path, got " + describeJson(v));
    return AudioClip::Load(context.assetPath(v.get<std::string>()));
}
