// Promoted apps' icons in memory. A phone shows them at 128-256 px, so each
// is decoded once, scaled to at most `maxIconSide` and given the same round
// corners whatever its format (a JPEG has no transparency of its own), then
// kept per icon file until the handler replaces or deletes that file: a
// download is decoded as it arrives, a cached file at its first pick.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Sprite.h"

namespace PromoIcons {
constexpr int maxIconSide = 256;
// A larger picture is refused before it is decoded: a few kilobytes may
// declare 4096 x 4096 pixels, 64 MB to decode for a 256 px icon.
constexpr int maxIconSource = 1024;

// Decoded, scaled and rounded pixels of image bytes, or nullopt with the
// reason in *problem.
std::optional<DecodedImage> prepare(const std::vector<uint8_t>& bytes, size_t maxEncodedBytes, std::string* problem);
std::optional<DecodedImage> prepareFile(const std::string& path, std::string* problem);
// The whole image as a sprite, pivot at the centre, 40 pixels a unit.
std::shared_ptr<Sprite> spriteOf(DecodedImage image);
}  // namespace PromoIcons

// The sprites of icon files, keyed by path, for the engine's run.
class PromoIconStore : public EngineModule {
public:
    explicit PromoIconStore(Engine& /*engine*/) {}
    static PromoIconStore& current() { return Engine::current().module<PromoIconStore>(); }

    // The kept sprite, else the file decoded now and kept; null when the
    // file is missing or not an image.
    std::shared_ptr<Sprite> sprite(const std::string& path);
    bool has(const std::string& path) const { return sprites_.count(path) != 0; }
    void keep(const std::string& path, std::shared_ptr<Sprite> sprite) { sprites_[path] = std::move(sprite); }
    void forget(const std::string& path) { sprites_.erase(path); }

private:
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};
