// Promoted apps' icons in memory. A phone shows them at 128-256 px, so each
// is decoded once, scaled to at most `maxIconSide` and given the same round
// corners whatever its format (a JPEG has no transparency of its own), then
// kept per icon file until the handler replaces or deletes that file: a
// download is decoded as it arrives, a cached file at its first pick.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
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
std::shared_ptr<Sprite> spriteOf(const DecodedImage& image);
}  // namespace PromoIcons

// What became of the downloads of one icon of one list (its file, the
// list's version and the icon's address), for the engine's run. A refused
// icon (not a usable image, a 4xx answer) is not asked for again for that
// list; an address that fails (no answer, a 5xx, a time-out) waits longer
// after each failure; and each kind of line about the icon is logged once.
struct PromoIconAttempts {
    bool refused = false;
    int failures = 0;
    float retryAt = 0.0f;  // in game time
    std::set<std::string> said;

    bool mayTry(float now) const { return !refused && now >= retryAt; }
    void failed(bool refusal, float now);
    // True the first time `what` is said about this icon.
    bool firstTime(const std::string& what) { return said.insert(what).second; }
};

// The sprites of icon files, keyed by path, and their download attempts.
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

    PromoIconAttempts& attempts(const std::string& path, int listVersion, const std::string& address) {
        return attempts_[path + "\n" + std::to_string(listVersion) + "\n" + address];
    }

private:
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::map<std::string, PromoIconAttempts> attempts_;
};
