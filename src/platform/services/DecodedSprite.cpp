#include "platform/services/DecodedSprite.h"

#include <cstring>

std::shared_ptr<Texture2D> textureFromDecoded(const DecodedImage& image) {
    auto texture = std::make_shared<Texture2D>(image.width, image.height);
    // Both keep rows from the top, four bytes a texel in R G B A order.
    static_assert(sizeof(Color32) == 4);
    std::memcpy(texture->texels().data(), image.rgba.data(), image.rgba.size());
    texture->Apply();
    return texture;
}

std::shared_ptr<Sprite> spriteFromImageBytes(const std::vector<uint8_t>& bytes, float pixelsPerUnit, std::string* error,
                                             const ImageLimits& limits) {
    auto image = decodeImage(bytes, error, limits);
    if (!image) return nullptr;
    auto texture = textureFromDecoded(*image);
    Rect whole(0, 0, static_cast<float>(image->width), static_cast<float>(image->height));
    return Sprite::Create(texture, whole, Vector2{0.5f, 0.5f}, pixelsPerUnit);
}
