// A TrueType font file for Text widgets. In scene files a font is either an
// asset path ("fonts/x.ttf", "./x.ttf") or the file name of a DejaVu font
// installed on the system ("DejaVuSans-Bold.ttf"). The default is DejaVu Sans.
#pragma once

#include <memory>
#include <string>

#include "platform/core/FieldCodec.h"

class Font {
public:
    explicit Font(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    static constexpr const char* systemFolder = "/usr/share/fonts/truetype/dejavu/";
    static std::shared_ptr<Font> defaultFont();
    // A system DejaVu name or a file path; throws std::runtime_error when the file is missing.
    static std::shared_ptr<Font> Load(const std::string& nameOrPath);

private:
    std::string path_;
};

template <>
struct FieldCodec<std::shared_ptr<Font>> {
    static const char* kind() { return "font"; }
    static std::shared_ptr<Font> read(const Json& v, FieldContext& context);
};
