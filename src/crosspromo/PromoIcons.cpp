#include "crosspromo/PromoIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Files.h"
#include "platform/services/DecodedSprite.h"

namespace PromoIcons {
namespace {
// Clears the corners outside a radius of a fifth of the shorter side, with
// one pixel of soft edge, so every icon has the shape of the tile it sits in.
void roundCorners(DecodedImage& image) {
    const float radius = std::min(image.width, image.height) * 0.2f;
    if (radius < 1.0f) return;
    for (int y = 0; y < image.height; ++y) {
        const float py = y + 0.5f;
        const float cy = std::clamp(py, radius, image.height - radius);
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f;
            const float cx = std::clamp(px, radius, image.width - radius);
            const float outside = std::hypot(px - cx, py - cy) - radius + 0.5f;
            if (outside <= 0.0f) continue;
            uint8_t& alpha = image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
            alpha = outside >= 1.0f ? 0 : static_cast<uint8_t>(alpha * (1.0f - outside));
        }
    }
}

std::optional<DecodedImage> finish(std::optional<DecodedImage> decoded) {
    if (!decoded) return decoded;
    DecodedImage image = fitWithin(std::move(*decoded), maxIconSide);
    roundCorners(image);
    return image;
}
}  // namespace

ImageLimits iconLimits(size_t maxEncodedBytes) {
    ImageLimits caps;
    caps.maxWidth = caps.maxHeight = maxIconSource;
    caps.maxEncodedBytes = maxEncodedBytes;
    return caps;
}

std::optional<DecodedImage> prepare(const std::vector<uint8_t>& bytes, size_t maxEncodedBytes, std::string* problem) {
    return finish(decodeImage(bytes, problem, iconLimits(maxEncodedBytes)));
}

std::optional<DecodedImage> prepareFile(const std::string& path, std::string* problem) {
    if (!Files::exists(path)) {
        if (problem) *problem = "no icon file";
        return std::nullopt;
    }
    return finish(decodeImageFile(path, problem, iconLimits(ImageLimits{}.maxEncodedBytes)));
}

std::shared_ptr<Sprite> spriteOf(const DecodedImage& image) {
    Rect whole(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
    return Sprite::Create(textureFromDecoded(image), whole, Vector2{0.5f, 0.5f}, 40.0f);
}
}  // namespace PromoIcons

void PromoIconAttempts::failed(bool refusal, float now) {
    refused = refused || refusal;
    ++failures;
    // 10 s, 20 s, 40 s, ... up to ten minutes between tries of one address.
    retryAt = now + std::min(600.0f, 10.0f * static_cast<float>(1 << std::min(failures - 1, 6)));
}

std::shared_ptr<Sprite> PromoIconStore::sprite(const std::string& path) {
    auto found = sprites_.find(path);
    if (found != sprites_.end()) return found->second;
    // A file that is no image is kept as none, so it is not read again.
    auto image = PromoIcons::prepareFile(path, nullptr);
    auto made = image ? PromoIcons::spriteOf(*image) : nullptr;
    sprites_[path] = made;
    return made;
}
