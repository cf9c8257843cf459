// The one image decoder: PNG and JPEG bytes (textures from assets,
// downloads, cached icon files) to RGBA pixels with a size cap checked on
// the header before anything is decoded, so a hostile file cannot make the
// game allocate huge images. The presentation layer wraps the pixels into a
// texture and a sprite. Also the PNG encoder of screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, R G B A
};

struct ImageLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
    size_t maxEncodedBytes = 16u * 1024u * 1024u;
};

enum class ImageFormat { Unknown, Png, Jpeg };

// Width and height from the PNG or JPEG header, without decoding.
struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};
std::optional<ImageHeader> readImageHeader(const uint8_t* data, size_t size);

// nullopt with a readable reason in *error on anything that is not a PNG or
// JPEG within the limits.
std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, std::string* error = nullptr,
                                        const ImageLimits& limits = {});
std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr,
                                        const ImageLimits& limits = {});
std::optional<DecodedImage> decodeImageFile(const std::string& path, std::string* error = nullptr,
                                            const ImageLimits& limits = {});

// The image scaled down, aspect kept, so neither side exceeds `maxSide`
// (halved while more than twice too large, so every source pixel counts);
// an image that already fits comes back as it is.
DecodedImage fitWithin(DecodedImage image, int maxSide);

// RGBA pixels (rows from the top) as PNG bytes; empty, with the reason in
// *error, when encoding fails. Pair with Files::writeAtomically to save.
std::string encodePng(const DecodedImage& image, std::string* error = nullptr);
