// A picture held in memory as 8-bit RGBA texels: decoded PNG or JPEG bytes,
// a vector sprite drawn by our rasteriser, or texels set by code. The
// presentation module uploads it on first draw and again after `Apply()`.
// Texel coordinates have their origin at the bottom-left, y up like the
// world, so sprite rectangles and pixel reads agree with positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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
    // An image file of a known size read the first time its texels are
    // asked for (a draw, a pixel read), so a run decodes only the pictures
    // it shows. A file that then cannot be read leaves transparent texels
    // and an error line naming it.
    static std::shared_ptr<Texture2D> LoadFileOnFirstUse(const std::string& path, int width, int height);

    Color32 GetPixel32(int x, int y) const;  // clamped to the edges
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).toColor(); }
    void SetPixel(int x, int y, Color color);
    // Rows from the bottom row up, matching the y-up texel coordinates.
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& pixels);
    // Marks the texels changed so the next draw uploads them.
    void Apply();

    // Storage for the renderer: rows from the top, 4 bytes (r, g, b, a) a texel.
    const std::vector<Color32>& texels() const {
        read();
        return texels_;
    }
    std::vector<Color32>& texels() {
        read();
        return texels_;
    }
    // A picture read from its file lets go of its texels, to read them again
    // when next asked: the renderer holds its own copy once it is uploaded.
    // Other textures keep theirs.
    void releaseFileTexels();
    // Unique across all textures of the process, so a new texture that
    // happens to reuse a freed one's address is never taken for it.
    uint64_t version() const { return version_; }

    // Takes decoded pixels (rows from the top) as the texels.
    void take(DecodedImage image);

private:
    struct Unread {
        std::string path;
        std::once_flag once;
    };
    void read() const {
        if (unread_) std::call_once(unread_->once, [this] { readFile(); });
    }
    void readFile() const;

    int width_;
    int height_;
    mutable std::vector<Color32> texels_;
    uint64_t version_;
    // Set while constructing, and again by releaseFileTexels() on the thread
    // that draws (the only one that asks a page for its texels): read() needs
    // no lock to test it.
    std::unique_ptr<Unread> unread_;
};
