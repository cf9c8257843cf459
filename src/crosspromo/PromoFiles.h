// The cache and icon files of one handler class, all in the data
// directory: `Names` gives the cache file name (MORE_APPS_FILENAME) and the
// icon file prefix (ICON_PREFIX); icon i is prefix + i + ".png" whatever
// the image format.
#pragma once

#include <memory>
#include <string>

#include "platform/presentation/Sprite.h"
#include "platform/presentation/Texture2D.h"

namespace PromoFileSupport {
std::string inDataDirectory(const std::string& fileName);
bool exists(const std::string& path);
// The decoded image of a PNG or JPEG file (size capped), or null.
std::shared_ptr<Texture2D> loadImageFile(const std::string& path);
std::shared_ptr<Sprite> iconSprite(const std::string& path);
// A copy of the texture as a whole-image sprite, pivot at the centre, 40
// pixels a unit.
std::shared_ptr<Sprite> spriteFromTexture(const Texture2D& texture);
}  // namespace PromoFileSupport

template <class Names>
class PromoFiles {
public:
    static std::string GetSettingsFilePath() { return PromoFileSupport::inDataDirectory(Names::MORE_APPS_FILENAME); }
    static bool ConfigFileExists() { return PromoFileSupport::exists(GetSettingsFilePath()); }
    static std::string GetImagePath(int index) {
        return PromoFileSupport::inDataDirectory(std::string(Names::ICON_PREFIX) + std::to_string(index) + ".png");
    }
    // Null when the file is missing or is not an image.
    static std::shared_ptr<Texture2D> LoadPNG(const std::string& filePath) {
        return PromoFileSupport::loadImageFile(filePath);
    }
    static std::shared_ptr<Sprite> SpriteFromTex2d(const Texture2D& tex) {
        return PromoFileSupport::spriteFromTexture(tex);
    }
    // Decoded once per icon file and kept (scaled and rounded), not read
    // from disk again at every pick.
    static std::shared_ptr<Sprite> GetSprite(int index) { return PromoFileSupport::iconSprite(GetImagePath(index)); }
};
