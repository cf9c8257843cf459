// A picture held in memory as 8-bit RGBA texels: decoded PNG or JPEG bytes,
// a vector sprite drawn by our rasteriser, or texels set by code. The
// presentation module uploads it on first draw and again after `Apply()`.
// Texel coordinates have their origin at the bottom-left, y up like the
// world, so sprite rectangles and pixel reads agree with positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct DecodedImage;

struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 from(Color color);
    Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture2D {
public:
    // Transparent black texels.
    Texture2D(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Decodes PNG or JPEG bytes (through the capped decoder that also
    // serves downloads) and takes their size; returns false and keeps the
    // texture as it was when the bytes are not an image within the limits.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    bool LoadImage(const void* data, size_t size);
    // Reads an image file; throws DataError naming the file and the reason.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& path);

    Color32 GetPixel32(int x, int y) const;  // clamped to the edges
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).toColor(); }
    void SetPixel(int x, int y, Color color);
    // Rows from the bottom row up, matching the y-up texel coordinates.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& pixels);
    // Marks the texels changed so the next draw uploads them.
    void Apply();

    // Storage for the renderer: rows from the top, 4 bytes (r, g, b, a) a texel.
    const std::vector<Color32>& texels() const { return texels_; }
    std::vector<Color32>& texels() { return texels_; }
    // Unique across all textures of the process, so a new texture that
    // happens to reuse a freed one's address is never taken for it.
    uint64_t version() const { return version_; }

    // Takes decoded pixels (rows from the top) as the texels.
    void take(DecodedImage image);

private:
    int width_;
    int height_;
    std::vector<Color32> texels_;
    uint64_t version_;
};
