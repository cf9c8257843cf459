/*
 * Keeps a texture's texels in memory, top row first, while the pixel methods count y from the
 * bottom. Texels are decoded at once by LoadFile and LoadImage, or on first need after
 * LoadFileOnFirstUse, so methods that touch them call read() first. Each texture carries a version
 * number that changes when its content is declared new.
 */
#include "platform/presentation/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"

Color32 Color32::from(Color color) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128. The clamp keeps out-of-range colours from
    // overflowing the byte.
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

namespace {
// One counter serves all textures, so no two get the same version; it is atomic because textures
// may be made on several threads.
std::atomic<uint64_t> lastVersion{0};
}  // namespace

Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      texels_(static_cast<size_t>(width_) * height_),
      version_(++lastVersion) {}

// SetPixel and SetPixels32 leave the version alone, so a batch of edits needs one Apply() at its
// end.
void Texture2D::Apply() { version_ = ++lastVersion; }

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes) { return LoadImage(bytes.data(), bytes.size()); }

bool Texture2D::LoadImage(const void* data, size_t size) {
    if (!data) return false;
    std::optional<DecodedImage> image = decodeImage(static_cast<const uint8_t*>(data), size);
    // A failed decode leaves the texture's present size and texels as they were.
    if (!image) return false;
    take(std::move(*image));
    return true;
}

void Texture2D::take(DecodedImage image) {
    read();  // so a file read later cannot overwrite these texels
    width_ = image.width;
    height_ = image.height;
    // One pass over the texels: a decoded atlas page is millions of them.
    const size_t count = static_cast<size_t>(width_) * height_;
    const auto* from = reinterpret_cast<const Color32*>(image.rgba.data());
    // Never reads past the decoded bytes; if they are too few, the resize below fills the rest
    // with default texels.
    const size_t given = std::min(count, image.rgba.size() / sizeof(Color32));
    texels_.assign(from, from + given);
    texels_.resize(count);
    Apply();
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& path) {
    if (!Files::exists(path)) throw DataError({path}, "cannot be read");
    std::string reason;
    std::optional<DecodedImage> image = decodeImageFile(path, &reason);
    if (!image) throw DataError({path}, reason);
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->take(std::move(*image));
    return texture;
}

// The caller must know the picture's size beforehand, as width and height are set here with no
// look at the file.
std::shared_ptr<Texture2D> Texture2D::LoadFileOnFirstUse(const std::string& path, int width, int height) {
    auto texture = std::make_shared<Texture2D>(0, 0);
    texture->width_ = std::max(0, width);
    texture->height_ = std::max(0, height);
    texture->unread_ = std::make_unique<Unread>();
    texture->unread_->path = path;
    return texture;
}

void Texture2D::releaseFileTexels() {
    if (!unread_ || texels_.empty()) return;
    // Swapping with an empty vector gives the memory back, which clear() would not. The new Unread
    // with the same path restores the state LoadFileOnFirstUse left; edits made to the texels are
    // lost.
    std::vector<Color32>().swap(texels_);
    auto again = std::make_unique<Unread>();
    again->path = std::move(unread_->path);
    unread_ = std::move(again);
}

// Does not throw for a picture that fails to decode or has another size: it is logged if an engine
// exists, and the texture gets default texels.
void Texture2D::readFile() const {
    std::string reason;
    std::optional<DecodedImage> image = decodeImageFile(unread_->path, &reason);
    const size_t count = static_cast<size_t>(width_) * height_;
    if (image && image->width == width_ && image->height == height_) {
        const auto* from = reinterpret_cast<const Color32*>(image->rgba.data());
        texels_.assign(from, from + std::min(count, image->rgba.size() / sizeof(Color32)));
    } else if (image) {
        reason = "is " + std::to_string(image->width) + " x " + std::to_string(image->height) + " texels, not " +
                 std::to_string(width_) + " x " + std::to_string(height_);
    }
    // Brings the count to width times height in every case, which the index sums in the pixel
    // methods rely on.
    texels_.resize(count);
    if (!reason.empty() && Engine::exists())
        Engine::current().log().write(Log::Level::Error, DataError({unread_->path}, reason).what());
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    read();
    // Must precede the clamps, whose upper bound would be -1 for an empty texture.
    if (texels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In a texture 4 high, y 0 is stored row 3. Coordinates outside read the nearest edge texel,
    // whereas SetPixel ignores them.
    return texels_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color color) {
    read();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    texels_[static_cast<size_t>(height_ - 1 - y) * width_ + x] = Color32::from(color);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    read();
    std::vector<Color32> pixels;
    pixels.reserve(texels_.size());
    for (int y = 0; y < height_; ++y) {
        // Walks the stored rows from last to first, so the result starts with the bottom row.
        auto row = texels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_;
        pixels.insert(pixels.end(), row, row + width_);
    }
    return pixels;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    read();
    // Checked before any copying, so a wrong size changes nothing and the row copies stay in
    // range.
    if (pixels.size() != texels_.size())
        throw std::invalid_argument("SetPixels32: expected " + std::to_string(texels_.size()) + " pixels, got " +
                                    std::to_string(pixels.size()));
    for (int y = 0; y < height_; ++y) {
        std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width_, width_,
                    texels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_);
    }
}
