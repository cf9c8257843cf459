// Downloaded or cached image bytes as a sprite, through the capped decoder
// (cross-promotion icons: whole image, pivot at the centre, 40 pixels a
// unit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Sprite.h"

std::shared_ptr<Texture2D> textureFromDecoded(const DecodedImage& image);
// Null (with the reason in *error) when the bytes are not a PNG or JPEG
// within the limits.
std::shared_ptr<Sprite> spriteFromImageBytes(const std::vector<uint8_t>& bytes, float pixelsPerUnit = 40.0f,
                                             std::string* error = nullptr, const ImageLimits& limits = {});
