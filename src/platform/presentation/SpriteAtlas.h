// Vector sprites drawn at build time: tools/atlas draws every vector sprite
// of the game's assets (files and descriptions written inline in scenes)
// into a few atlas pictures, so a start-up decodes a PNG or two instead of
// drawing each sprite, and a frame binds one texture for most of its sprites.
//
// A sprite is found by a key made from its description's text: an edited
// file no longer matches and is drawn from its shapes as before, so the
// art files stay the source and a stale atlas is never shown.
//
// The atlas folder holds atlas.json ({"pages": [png names], "sprites":
// {hex key: [page, x, y, width, height, pivot x, pivot y, pixels per unit]}},
// rectangles in texels from the page's lower-left corner) and the pages.
// It is looked for beside the assets folder (`<assets>/../atlas`, where an
// installed game and the browser build keep it), then in the build's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Sprite;

namespace SpriteAtlas {
// The key of a sprite file's text, and of an inline description as the
// JSON library writes it back out (compact, keys in order).
uint64_t fileKey(std::string_view text);
uint64_t inlineKey(std::string_view dumped);
std::string keyText(uint64_t key);  // as written in atlas.json

// The sprite drawn from that description at build time, on its page's
// shared texture; null when no atlas holds it or its page cannot be read.
// Thread-safe: scene checks load sprites on a background thread.
std::shared_ptr<Sprite> find(uint64_t key, const std::string& assetsDir);

// Where an atlas for `assetsDir` is read from; empty when there is none.
std::string folderFor(const std::string& assetsDir);
}  // namespace SpriteAtlas
