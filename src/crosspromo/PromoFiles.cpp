/*
 * Does the disk and image work behind the PromoFiles template, whose instances differ only in file
 * names. LoadPNG decodes the file on each call, while GetSprite goes through PromoIconStore, which
 * keeps one result per path.
 */
#include "crosspromo/PromoFiles.h"

#include <filesystem>

#include "crosspromo/PromoIcons.h"
#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"
#include "platform/services/Application.h"
#include "platform/services/DecodedSprite.h"

namespace PromoFileSupport {
std::string inDataDirectory(const std::string& fileName) {
    return (std::filesystem::path(Application::persistentDataPath()) / fileName).string();
}

bool exists(const std::string& path) { return Files::exists(path); }

std::shared_ptr<Texture2D> loadImageFile(const std::string& path) {
    if (!Files::exists(path)) return nullptr;
    auto image = decodeImageFile(path);
    return image ? textureFromDecoded(*image) : nullptr;
}

std::shared_ptr<Sprite> iconSprite(const std::string& path) { return PromoIconStore::current().sprite(path); }

// The sprite gets its own texture, so it does not depend on the caller's staying alive. An
// 80-pixel-wide image becomes 2 units wide.
std::shared_ptr<Sprite> spriteFromTexture(const Texture2D& texture) {
    auto copy = std::make_shared<Texture2D>(texture.width(), texture.height());
    copy->SetPixels32(texture.GetPixels32());
    copy->Apply();
    Rect whole(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
    return Sprite::Create(copy, whole, Vector2{0.5f, 0.5f}, 40.0f);
}
}  // namespace PromoFileSupport
