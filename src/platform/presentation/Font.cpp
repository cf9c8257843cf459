/*
 * Turns font names into `Font` objects that carry only a path; the font itself is not opened here.
 * `Load` and the scene-file codec both look in the system folder first when a name has no slash.
 */
#include "platform/presentation/Font.h"

#include "platform/core/DataFile.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

std::shared_ptr<Font> Font::defaultFont() {
    static const auto font = std::make_shared<Font>(std::string(systemFolder) + "DejaVuSans.ttf");
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath) {
    if (nameOrPath.find('/') == std::string::npos) {
        std::string system = std::string(systemFolder) + nameOrPath;
        if (fs::exists(system)) return std::make_shared<Font>(system);
    }
    // A bare name not found in the system folder arrives here too and is tried as a relative path.
    if (!fs::is_regular_file(nameOrPath)) throw std::runtime_error("font " + nameOrPath + " not found");
    return std::make_shared<Font>(nameOrPath);
}

std::shared_ptr<Font> FieldCodec<std::shared_ptr<Font>>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected a font path or DejaVu font name, got " + describeJson(v));
    const std::string name = v.get<std::string>();
    try {
        if (name.find('/') == std::string::npos) {
            std::string system = std::string(Font::systemFolder) + name;
            if (fs::exists(system)) return std::make_shared<Font>(system);
        }
        return Font::Load(context.assetPath(name));
    } catch (const std::exception& error) {
        // Missing files surface as `FieldError`, the same type as a wrongly typed value.
        throw FieldError(error.what());
    }
}
