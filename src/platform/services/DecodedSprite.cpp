/*
 * Decodes image bytes within the given limits, copies the pixels into a new texture and wraps that
 * in a centred sprite.
 */
#include "platform/services/DecodedSprite.h"

std::shared_ptr<Texture2D> textureFromDecoded(const DecodedImage& image) {
    // The 0 by 0 size is a placeholder until take() supplies the image.
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->take(image);
    return texture;
}

std::shared_ptr<Sprite> spriteFromImageBytes(const std::vector<uint8_t>& bytes, float pixelsPerUnit, std::string* error,
                                             const ImageLimits& limits) {
    auto image = decodeImage(bytes, error, limits);
    if (!image) return nullptr;
    auto texture = textureFromDecoded(*image);
    // The rect is in pixels, so it spans the whole image.
    Rect whole(0, 0, static_cast<float>(image->width), static_cast<float>(image->height));
    return Sprite::Create(texture, whole, Vector2{0.5f, 0.5f}, pixelsPerUnit);
}
