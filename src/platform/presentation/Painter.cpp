/*
 * Turns sprites, texts, rectangles and triangle lists into SDL renderer calls, and caches the SDL
 * textures and fonts they need. A Painter method maps its input to target pixels, drops what
 * cannot be seen or is too far away, fetches a texture from PainterResources and then copies it or
 * hands over a vertex array. The scratch Geometry in PainterResources is shared by the
 * quad-building methods, so each clears it, fills it and draws it before another may take it.
 * Cached entries carry the frame of their last use, and endFrame, run once a frame, advances that
 * count and drops stale ones.
 */
#include "platform/presentation/Painter.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/presentation/Font.h"
#include "platform/presentation/Sprite.h"

namespace {
// Rendered texts unused for this many frames are dropped; textures too,
// or as soon as their Texture2D is gone.
constexpr uint64_t textKeepFrames = 120;
// Texture age is tested only on each 60th frame: a texture last used in frame 10 passes the limit
// at frame 611 and goes in the sweep of frame 660.
constexpr uint64_t textureKeepFrames = 600;
// Numbers beyond this cannot become pixels (a picture placed at infinity).
constexpr float farthest = 1e7f;

// Every texel is white, even the fully transparent ones, so a tint alone sets the colour and
// linear filtering brings no dark fringe in from the rim.
std::shared_ptr<Texture2D> makeDot() {
    const int size = 32;
    auto dot = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half texel samples at texel centres and keeps the dot symmetric: x runs from
            // -0.96875 at column 0 to +0.96875 at column 31.
            float dx = (x + 0.5f) / size * 2 - 1;
            float dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Solid core with a soft rim.
            float alpha = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            // Alpha is full up to r = 0.65 and zero from r = 1. Halfway, at r = 0.825, it is 0.5
            // and is stored as 128, the added 0.5 rounding to the nearest byte.
            dot->texels()[y * size + x] = {255, 255, 255, static_cast<uint8_t>(alpha * 255 + 0.5f)};
        }
    }
    return dot;
}

// Does nothing when there is no Engine, so resources can be used without one, but the message is
// then lost.
void logError(const std::string& text) {
    if (Engine::exists()) Engine::current().log().write(Log::Level::Error, text);
}

// NaN fails both comparisons, so this also keeps out undefined positions, not just distant ones.
bool drawable(Vector2 p) { return std::fabs(p.x) < farthest && std::fabs(p.y) < farthest; }

SDL_Vertex vertex(Vector2 at, SDL_Color colour, float u, float v) { return {{at.x, at.y}, colour, {u, v}}; }
}  // namespace

// Indices count from the vertices already present, so quads add up in one array. A second quad
// starts at 4 and yields 4, 5, 6 and 4, 6, 7; both triangles share the diagonal from a to c.
void Geometry::addQuad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4. The shape has to be convex, or at least
// wholly visible from the first corner, or triangles spill outside it. With fewer than three
// corners the vertices are added but no triangle uses them.
void Geometry::addFan(const Vector2* corners, int count, SDL_Color colour) {
    const int first = static_cast<int>(vertices.size());
    for (int i = 0; i < count; ++i) {
        vertices.push_back(vertex(corners[i], colour, 0, 0));
        if (i >= 2) indices.insert(indices.end(), {first, first + i - 1, first + i});
    }
}

PainterResources::PainterResources(SDL_Renderer* renderer) : renderer_(renderer), dot_(makeDot()) {}

// Has to run while the SDL renderer and SDL_ttf are still up, because the textures belong to the
// renderer and the fonts to the library. The maps hold raw pointers, so nothing else frees them.
PainterResources::~PainterResources() {
    for (auto& [key, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, entry] : texts_) {
        if (entry.rendered.texture) SDL_DestroyTexture(entry.rendered.texture);
    }
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

// Entries are keyed by the Texture2D's address, and the weak pointer in the entry tells whether
// that address still means the same object. Returns null for missing or empty texels and when SDL
// cannot create the texture; callers then draw nothing.
SDL_Texture* PainterResources::texture(const std::shared_ptr<Texture2D>& texels) {
    if (!texels || texels->width() <= 0 || texels->height() <= 0) return nullptr;
    TextureEntry& entry = textures_[texels.get()];
    entry.lastUsed = frame_;
    // The same address may come back for a new texture after the old one went.
    if (entry.texture && entry.source.lock() != texels) {
        SDL_DestroyTexture(entry.texture);
        entry = TextureEntry{};
    }
    // The usual path: the same object at the same version needs no upload.
    if (entry.texture && entry.version == texels->version()) return entry.texture;
    int width = 0, height = 0;
    if (entry.texture) SDL_QueryTexture(entry.texture, nullptr, nullptr, &width, &height);
    // An SDL texture cannot change size, so new dimensions need a new one. With equal dimensions
    // the existing texture is kept and only its texels are overwritten below.
    if (entry.texture && (width != texels->width() || height != texels->height())) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        // Texels are r, g, b, a bytes in memory: SDL's RGBA32 on either byte order.
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texels->width(),
                                          texels->height());
        if (!entry.texture) {
            logError(std::string("Cannot create a texture: ") + SDL_GetError());
            // Removing the entry ends the life of the `entry` reference, so it must not be touched
            // after this. The next call starts afresh and tries to create the texture again.
            textures_.erase(texels.get());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    // The row pitch is four bytes per texel. The upload reads the texel array, so it stays ahead
    // of releaseFileTexels.
    SDL_UpdateTexture(entry.texture, nullptr, texels->texels().data(), texels->width() * 4);
    texels->releaseFileTexels();
    entry.source = texels;
    entry.version = texels->version();
    return entry.texture;
}

// Fonts stay open until the destructor, one per path and size. A failed open is stored as null
// too, so it is not tried again each frame, and only the first failure of any font is logged.
TTF_Font* PainterResources::font(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
    if (!opened && !fontErrorLogged_) {
        fontErrorLogged_ = true;
        logError("Cannot open the font " + path + ": " + TTF_GetError());
    }
    fonts_[key] = opened;
    return opened;
}

// The returned reference points into a map node, so it stays valid when other texts are added, but
// only until endFrame drops the entry. An empty text, a missing font or a failed rendering leaves
// an entry with a null texture, which callers must check.
const PainterResources::RenderedText& PainterResources::text(const std::string& fontPath, int pixelSize,
                                                             const std::string& content, int wrapWidth,
                                                             int horizontal) {
    // The order of the tied values has to match the key type of texts_. Colour is not part of the
    // key: the text is rendered white and tinted when drawn, so one texture serves every colour.
    auto found = texts_.find(std::tie(content, pixelSize, wrapWidth, horizontal, fontPath));
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        return found->second.rendered;
    }
    TextEntry& entry = texts_[std::make_tuple(content, pixelSize, wrapWidth, horizontal, fontPath)];
    entry.lastUsed = frame_;
    TTF_Font* face = font(fontPath, pixelSize);
    if (!face || content.empty()) return entry.rendered;
    // The alignment is state of the font, which is shared by all texts of this path and size, so
    // it is set anew before each rendering.
    TTF_SetFontWrappedAlign(face, horizontal == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                  : horizontal == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(face, content.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
    if (!surface) return entry.rendered;
    entry.rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.rendered.width = surface->w;
    entry.rendered.height = surface->h;
    SDL_FreeSurface(surface);
    if (entry.rendered.texture) SDL_SetTextureBlendMode(entry.rendered.texture, SDL_BLENDMODE_BLEND);
    return entry.rendered;
}

// Ends the frame's triangle count and ages the texts. A text last drawn in frame 10 is kept while
// frame_ is at most 130 and destroyed at 131; drawing it again later renders it anew.
void PainterResources::endFrame() {
    ++frame_;
    trianglesLastFrame = triangles;
    triangles = 0;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed <= textKeepFrames) {
            ++it;
            continue;
        }
        if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
        // The entry does not own its SDL texture, so the texture is destroyed first. erase returns
        // the next valid iterator, which is why the loop header does not advance.
        it = texts_.erase(it);
    }
    if (frame_ % 60 == 0) dropUnusedTextures();
}

void PainterResources::dropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // An expired source means no caller can ask for this texture again, so its age does not
        // matter.
        if (!it->second.source.expired() && frame_ - it->second.lastUsed <= textureKeepFrames) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
    }
}

Painter::Painter(SDL_Renderer* renderer, PainterResources& resources, int width, int height)
    : renderer_(renderer),
      resources_(resources),
      width_(width),
      height_(height),
      anchor_{width * 0.5f, height * 0.5f} {}

// A zero, negative or NaN scale becomes 1, which keeps the divisions in worldView valid. The
// anchor is stored with y already turned downwards, as worldToTarget needs it.
void Painter::setView(Vector2 center, float pixelsPerUnit, Vector2 screenPoint) {
    center_ = center;
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
    anchor_ = screenToTarget(screenPoint);
}

// The inverse of worldToTarget at the target's edges. With a width of 800, the anchor at x = 400
// and 100 pixels per unit, the view reaches 4 units to each side of the centre. Target y points
// down, so the lower edge uses the distance from the anchor to height_.
Rect Painter::worldView() const {
    return Rect::MinMaxRect(center_.x - anchor_.x / pixelsPerUnit_, center_.y - (height_ - anchor_.y) / pixelsPerUnit_,
                            center_.x + (width_ - anchor_.x) / pixelsPerUnit_, center_.y + anchor_.y / pixelsPerUnit_);
}

// Clamps before scaling, since a value outside 0..1 would not fit a byte. 0.5 becomes 128.
SDL_Color Painter::toSdl(Color color) {
    auto channel = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// The alpha of `color` is ignored. A clip in force limits this fill like any other drawing.
void Painter::clear(Color color) {
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    // A fill rather than SDL_RenderClear: in a window only the letterboxed picture is ours.
    SDL_RenderFillRect(renderer_, nullptr);
}

// Texture rows run from the top while a sprite's rect is measured from the bottom, so v is turned
// over. In a texture 64 high, a rect from y = 0 to 16 gets top 0.75 and bottom 1. `uv` is left
// untouched when the result is false.
bool Painter::spriteUv(const Sprite& sprite, SpriteUv& uv) {
    const auto& texels = sprite.texture();
    if (!texels || texels->width() <= 0 || texels->height() <= 0) return false;
    const float w = static_cast<float>(texels->width()), h = static_cast<float>(texels->height());
    const Rect r = sprite.rect();
    uv = {r.x / w, r.xMax() / w, 1.0f - r.yMax() / h, 1.0f - r.y / h};
    return true;
}

// The single way to SDL for vertex arrays, and where their triangles are counted. When texels are
// given but have no texture, nothing is drawn, rather than a plain coloured shape.
void Painter::drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            const std::shared_ptr<Texture2D>& texels, bool blend) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* texture = texels ? resources_.texture(texels) : nullptr;
    if (texels && !texture) return;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    resources_.triangles += indices.size() / 3;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::drawTintedRects(const std::vector<TintedRect>& rects, const std::shared_ptr<Texture2D>& texels,
                              const Rect& part) {
    if (rects.empty() || !texels) return;
    Geometry& quads = resources_.scratch<Geometry>();
    quads.clear();
    for (const TintedRect& r : rects) {
        // Written as a negated test so that NaN edges are skipped along with empty and inverted
        // rectangles.
        if (!(r.x1 > r.x0 && r.y1 > r.y0) || r.colour.a == 0) continue;
        if (!drawable({r.x0, r.y0}) || !drawable({r.x1, r.y1})) continue;
        // Starts at the lower left in target space, where y1 is the larger, lower edge. `part`
        // also counts downwards, so its yMax goes with y1.
        quads.addQuad(vertex({r.x0, r.y1}, r.colour, part.xMin(), part.yMax()),
                      vertex({r.x1, r.y1}, r.colour, part.xMax(), part.yMax()),
                      vertex({r.x1, r.y0}, r.colour, part.xMax(), part.yMin()),
                      vertex({r.x0, r.y0}, r.colour, part.xMin(), part.yMin()));
    }
    drawGeometry(quads, texels);
}

namespace {
// One axis of an upright copy cut down to the texels whose pixels fall in
// 0..`side`: `first`/`count` texels drawn over `at`/`length` pixels,
// mirrored when `flip`. False when none of it is on the target.
bool clipToTarget(int& first, int& count, float& at, float& length, float side, bool flip) {
    // Nothing sticks out on this axis, so the copy keeps its exact values.
    if (at >= 0 && at + length <= side) return true;
    float from = (std::max(at, 0.0f) - at) / length, to = (std::min(at + length, side) - at) / length;
    if (to <= from) return false;
    // Texels run against the pixels when mirrored, so the visible fractions are turned round to
    // count along the texels, and turned back below to place the result.
    if (flip) std::tie(from, to) = std::make_pair(1 - to, 1 - from);
    // Rounds outwards to whole texels. With at -50, length 200, side 100 and 10 texels, the
    // visible part 0.25..0.75 becomes texels 2 to 8, so at turns into -10 and length into 120. The
    // small overhang keeps the scale of 20 pixels per texel unchanged.
    const int begin = std::clamp(static_cast<int>(std::floor(from * count)), 0, count);
    const int end = std::clamp(static_cast<int>(std::ceil(to * count)), 0, count);
    if (end <= begin) return false;
    float shownFrom = static_cast<float>(begin) / count, shownTo = static_cast<float>(end) / count;
    if (flip) std::tie(shownFrom, shownTo) = std::make_pair(1 - shownTo, 1 - shownFrom);
    first += begin;
    count = end - begin;
    at += shownFrom * length;
    length *= shownTo - shownFrom;
    return true;
}
}  // namespace

// An upright sprite is a copy of its texel rectangle: SDL's software
// renderer filters scaled copies (not textured triangles), and on the GPU
// a copy is a quad all the same.
bool Painter::copyUpright(const Sprite& sprite, const Vector2 corners[4], Color tint, bool flipX, bool flipY) {
    const Vector2 across = corners[1] - corners[0], up = corners[3] - corners[0];
    constexpr float level = 1e-3f;
    // Both edges may lean by up to a thousandth of a pixel, so rounding in the corner arithmetic
    // does not push an upright sprite onto the triangle path.
    if (std::fabs(across.y) > level || std::fabs(up.x) > level) return false;
    SDL_Texture* texture = resources_.texture(sprite.texture());
    if (!texture) return true;
    const Rect r = sprite.rect();
    const float texHeight = static_cast<float>(sprite.texture()->height());
    // SDL counts texel rows from the top: in a texture 64 high, a rect from y = 0 to 16 starts at
    // row 48.
    SDL_Rect from{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(texHeight - r.yMax())),
                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    // Target y points down: an unmirrored sprite goes up towards smaller y.
    if (across.x < 0) flipX = !flipX;
    // A negative size is not passed to SDL. The destination is made positive and the mirroring
    // toggles the flip, so a sprite mirrored by both its corners and its flag comes out
    // unmirrored.
    if (up.y > 0) flipY = !flipY;
    SDL_FRect to{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[3].y), std::fabs(across.x),
                 std::fabs(up.y)};
    // A scaled copy that crosses the target's edge costs SDL's software
    // renderer a temporary picture of the whole destination (a sky band far
    // wider than the screen: hundreds of megabytes a frame). Only the texels
    // that reach the target are copied, each to the same place as before.
    if (from.w <= 0 || from.h <= 0 || !clipToTarget(from.x, from.w, to.x, to.w, static_cast<float>(width_), flipX) ||
        !clipToTarget(from.y, from.h, to.y, to.h, static_cast<float>(height_), flipY))
        return true;
    const SDL_Color c = toSdl(tint);
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (tinted) {
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
    }
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    resources_.triangles += 2;
    if (flip == 0) SDL_RenderCopyF(renderer_, texture, &from, &to);
    else SDL_RenderCopyExF(renderer_, texture, &from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // Triangles of the same texture take their colour from their vertices only.
    if (tinted) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    return true;
}

// Tries the plain copy first and builds two triangles only for a turned quad. One corner out of
// range drops the whole sprite.
void Painter::drawSpriteQuad(const Sprite& sprite, const Vector2 corners[4], Color tint, bool flipX, bool flipY) {
    SpriteUv uv;
    if (tint.a <= 0 || !spriteUv(sprite, uv)) return;
    for (int i = 0; i < 4; ++i) {
        if (!drawable(corners[i])) return;
    }
    if (copyUpright(sprite, corners, tint, flipX, flipY)) return;
    if (flipX) std::swap(uv.left, uv.right);
    if (flipY) std::swap(uv.top, uv.bottom);
    const SDL_Color c = toSdl(tint);
    Geometry& quad = resources_.scratch<Geometry>();
    quad.clear();
    quad.addQuad(vertex(corners[0], c, uv.left, uv.bottom), vertex(corners[1], c, uv.right, uv.bottom),
                 vertex(corners[2], c, uv.right, uv.top), vertex(corners[3], c, uv.left, uv.top));
    drawGeometry(quad, sprite.texture());
}

void Painter::drawSpritePart(const Sprite& sprite, const Rect& target, const Rect& uvPart, Color tint) {
    SpriteUv uv;
    if (tint.a <= 0 || target.width <= 0 || target.height <= 0 || !spriteUv(sprite, uv)) return;
    // The whole sprite goes through drawSpriteQuad to be drawn as a copy; only a true part needs
    // its own uv corners and triangles.
    if (uvPart == Rect{0, 0, 1, 1}) {
        const Vector2 corners[4] = {screenToTarget(target.min()), screenToTarget({target.xMax(), target.y}),
                                    screenToTarget(target.max()), screenToTarget({target.x, target.yMax()})};
        drawSpriteQuad(sprite, corners, tint);
        return;
    }
    const SpriteUv whole = uv;
    uv.left = Mathf::Lerp(whole.left, whole.right, uvPart.xMin());
    uv.right = Mathf::Lerp(whole.left, whole.right, uvPart.xMax());
    // Interpolates from bottom to top because `uvPart` counts upwards while v counts downwards.
    // With bottom 1 and top 0.75, the part 0..0.5 gives bottom 1 and top 0.875.
    uv.bottom = Mathf::Lerp(whole.bottom, whole.top, uvPart.yMin());
    uv.top = Mathf::Lerp(whole.bottom, whole.top, uvPart.yMax());
    const Vector2 bl = screenToTarget(target.min()), tr = screenToTarget(target.max());
    if (!drawable(bl) || !drawable(tr)) return;
    const SDL_Color c = toSdl(tint);
    Geometry& quad = resources_.scratch<Geometry>();
    quad.clear();
    quad.addQuad(vertex(bl, c, uv.left, uv.bottom), vertex({tr.x, bl.y}, c, uv.right, uv.bottom),
                 vertex(tr, c, uv.right, uv.top), vertex({bl.x, tr.y}, c, uv.left, uv.top));
    drawGeometry(quad, sprite.texture());
}

void Painter::fillRect(const Rect& rect, Color color) {
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const Vector2 topLeft = screenToTarget({rect.x, rect.yMax()});
    if (!drawable(topLeft) || rect.width >= farthest || rect.height >= farthest) return;
    // Whole pixels from the corner cut towards zero, at least one each way,
    // so a hairline outline never vanishes between pixel centres.
    const SDL_Rect pixels{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                          std::max(1, static_cast<int>(rect.width)), std::max(1, static_cast<int>(rect.height))};
    const SDL_Color c = toSdl(color);
    // Tests the rounded byte, so an alpha of 0.999 counts as opaque and is written without
    // blending.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &pixels);
}

// The horizontal strips own the corners and the side strips run between them, so the strips do not
// overlap. In a 10 by 4 rectangle a thickness of 3 is cut to 2; the sides then have no height and
// fillRect skips them.
void Painter::outlineRect(const Rect& rect, Color color, float thickness) {
    float t = std::min({thickness, rect.width * 0.5f, rect.height * 0.5f});
    if (t <= 0) return;
    fillRect({rect.x, rect.y, rect.width, t}, color);
    fillRect({rect.x, rect.yMax() - t, rect.width, t}, color);
    fillRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
    fillRect({rect.xMax() - t, rect.y + t, t, rect.height - 2 * t}, color);
}

void Painter::drawSprite(const Sprite& sprite, const Rect& rect, Color tint) {
    drawSpritePart(sprite, rect, {0, 0, 1, 1}, tint);
}

void Painter::drawText(const std::string& text, const Rect& rect, int fontSize, Color color, TextAnchor alignment,
                       const Font* font) {
    if (text.empty() || fontSize <= 0 || color.a <= 0) return;
    int index = static_cast<int>(alignment);
    // The anchor values run row by row, three to a row: 5 gives horizontal 2 and vertical 1, the
    // middle right.
    int horizontal = index % 3;
    int vertical = index / 3;  // 0 upper, 1 middle, 2 lower
    const std::string& path = font ? font->path() : Font::defaultFont()->path();
    // Rendered at the device's pixel size and drawn back at the logical one.
    const float device = deviceScale_;
    const auto& rendered = resources_.text(path, static_cast<int>(std::lround(fontSize * device)), text,
                                           static_cast<int>(std::floor(rect.width * device)), horizontal);
    if (!rendered.texture) return;
    // Back to logical pixels, the unit of `rect`, before any alignment. A text larger than `rect`
    // is not cut here and runs over its edges.
    const float width = rendered.width / device, height = rendered.height / device;
    float x = rect.x;
    if (horizontal == 1) x = rect.x + (rect.width - width) * 0.5f;
    if (horizontal == 2) x = rect.xMax() - width;
    float top = rect.yMax();
    if (vertical == 1) top = rect.yMax() - (rect.height - height) * 0.5f;
    if (vertical == 2) top = rect.y + height;
    const Vector2 topLeft = screenToTarget({x, top});
    if (!drawable(topLeft)) return;
    // On whole device pixels, so the letters are copied texel for texel.
    const SDL_FRect target{std::round(topLeft.x * device) / device, std::round(topLeft.y * device) / device, width,
                           height};
    const SDL_Color c = toSdl(color);
    // The cached texture is shared by every colour of this text, so both values are set before
    // each copy and need no reset.
    SDL_SetTextureColorMod(rendered.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(rendered.texture, c.a);
    SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &target);
}

// Rounds outwards, so partly covered pixels stay drawable: from x = 10.4 with width 5.2 the clip
// spans pixels 10 to 16. Each entry is already cut by the one below it, so the top of the stack is
// the full limit.
void Painter::pushClip(const Rect& rect) {
    Vector2 topLeft = screenToTarget({rect.xMin(), rect.yMax()});
    int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    int x1 = static_cast<int>(std::ceil(topLeft.x + rect.width)),
        y1 = static_cast<int>(std::ceil(topLeft.y + rect.height));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect both{};
        // Without overlap an empty rectangle is pushed, not skipped, so that the matching popClip
        // still removes the right entry.
        if (!SDL_IntersectRect(&clips_.back(), &clip, &both)) both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    clips_.push_back(clip);
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void Painter::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    // Restores the enclosing clip; null turns clipping off once the last one is gone. An extra
    // popClip does nothing.
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

// Drawing order follows the list, so copies that alternate between textures cost one SDL call per
// change; grouping them by texture keeps the batches large.
void Painter::drawTurnedCopies(const std::vector<TurnedCopy>& copies, Color tint) {
    if (copies.empty() || tint.a <= 0) return;
    const SDL_Color c = toSdl(tint);
    Geometry& batch = resources_.scratch<Geometry>();
    batch.clear();
    const Texture2D* batchTexels = nullptr;
    std::shared_ptr<Texture2D> batchTexture;
    auto flush = [&] {
        drawGeometry(batch, batchTexture);
        batch.clear();
    };
    const Sprite* lastSprite = nullptr;
    Rect b;
    SpriteUv uv{};
    float reach = 0;
    for (const TurnedCopy& copy : copies) {
        const Sprite& sprite = *copy.sprite;
        // Uv, bounds and reach are worked out only when the sprite changes, as long runs of one
        // sprite are the usual case.
        if (&sprite != lastSprite) {
            if (!spriteUv(sprite, uv)) continue;
            lastSprite = &sprite;
            b = sprite.bounds();
            // No corner of a copy lies farther than this from its pivot, at any angle.
            reach = (std::fabs(b.xMin()) + std::fabs(b.xMax()) + std::fabs(b.yMin()) + std::fabs(b.yMax())) *
                        pixelsPerUnit_ +
                    2.0f;
        }
        const Vector2 centre = worldToTarget(copy.position);
        // Negated so that a NaN centre is left out too. For bounds of -0.5 to 0.5 both ways at 100
        // pixels per unit, reach is 202, a generous limit that may keep a copy just outside but
        // does not lose a visible one.
        if (!(centre.x + reach >= 0 && centre.y + reach >= 0 && centre.x - reach <= width_ &&
              centre.y - reach <= height_))
            continue;
        if (sprite.texture().get() != batchTexels) {
            // The pending quads belong to the old texture, so they are drawn before batchTexture
            // changes. The first flush finds an empty batch and draws nothing.
            flush();
            batchTexels = sprite.texture().get();
            batchTexture = sprite.texture();
        }
        // `across` is the direction turned a quarter anticlockwise in world space, the sprite's
        // +y. For direction (0, 1) it is (-1, 0): the sprite's right side points up and its top
        // points left.
        const Vector2 along = copy.direction, across{-along.y, along.x};
        auto corner = [&](float x, float y) { return worldToTarget(copy.position + along * x + across * y); };
        batch.addQuad(vertex(corner(b.xMin(), b.yMin()), c, uv.left, uv.bottom),
                      vertex(corner(b.xMax(), b.yMin()), c, uv.right, uv.bottom),
                      vertex(corner(b.xMax(), b.yMax()), c, uv.right, uv.top),
                      vertex(corner(b.xMin(), b.yMax()), c, uv.left, uv.top));
    }
    // Draws the last batch, which no texture change has flushed.
    flush();
}
