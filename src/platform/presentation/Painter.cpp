#include "platform/presentation/Painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/presentation/Font.h"
#include "platform/presentation/Sprite.h"

namespace {
// Rendered texts unused for this many frames are dropped.
constexpr uint64_t textKeepFrames = 120;
constexpr uint64_t textureKeepFrames = 600;
constexpr uint64_t pictureKeepFrames = 30;
// Pictures larger than this are drawn directly: caching them saves little.
constexpr int largestPicture = 2048;
// Pixels of new pictures made in one frame (beyond its first picture).
constexpr int64_t pictureShare = 256 * 1024;
// Pictures up to this many pixels keep a copy the painter blends itself.
constexpr int largestStamp = 64 * 64;
// A larger picture keeps its copy only when all its pixels but its rim are
// opaque or clear (a sky, a wall): its rows are then straight copies, which
// cost far less than SDL's per-pixel blend and give the very same pixels.
constexpr int largestOpaqueStamp = (largestPicture + 2) * (largestPicture + 2);
// Pixels at a picture's edge that filtering may leave see-through.
constexpr int rim = 6;

std::shared_ptr<Texture2D> makeDot() {
    const int size = 32;
    auto dot = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1;
            float dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Solid core with a soft rim.
            float alpha = std::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
            dot->texels()[y * size + x] = {255, 255, 255, static_cast<uint8_t>(alpha * 255 + 0.5f)};
        }
    }
    return dot;
}

void logError(const std::string& text) {
    if (Engine::exists()) Engine::current().log().write(Log::Level::Error, text);
}
}  // namespace

PainterResources::PainterResources(SDL_Renderer* renderer) : renderer_(renderer), dot_(makeDot()) {}

PainterResources::~PainterResources() {
    for (auto& [key, picture] : pictures_) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    }
    for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.rendered.texture);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

SDL_Texture* PainterResources::texture(const std::shared_ptr<Texture2D>& texels) {
    if (!texels || texels->width() <= 0 || texels->height() <= 0) return nullptr;
    TextureEntry& entry = textures_[texels.get()];
    // The same address may come back for a new texture after the old one went.
    if (entry.texture && entry.source.lock() != texels) {
        SDL_DestroyTexture(entry.texture);
        entry = TextureEntry{};
    }
    entry.lastUsed = frame_;
    if (entry.texture && entry.version == texels->version()) return entry.texture;
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          texels->width(), texels->height());
        if (!entry.texture) {
            logError(std::string("Cannot create a texture: ") + SDL_GetError());
            textures_.erase(texels.get());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.source = texels;
    }
    // Stored as ARGB so blits onto the ARGB frame take SDL's fast path.
    conversion_.resize(static_cast<size_t>(texels->width()) * texels->height());
    SDL_ConvertPixels(texels->width(), texels->height(), SDL_PIXELFORMAT_RGBA32, texels->texels().data(),
                      texels->width() * 4, SDL_PIXELFORMAT_ARGB8888, conversion_.data(), texels->width() * 4);
    SDL_UpdateTexture(entry.texture, nullptr, conversion_.data(), texels->width() * 4);
    entry.version = texels->version();
    return entry.texture;
}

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

PainterResources::RenderedText PainterResources::text(const std::string& fontPath, int pixelSize,
                                                      const std::string& content, int wrapWidth, int horizontal) {
    auto key = std::make_tuple(fontPath, pixelSize, content, wrapWidth, horizontal);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        return found->second.rendered;
    }
    TextEntry entry;
    entry.lastUsed = frame_;
    TTF_Font* face = font(fontPath, pixelSize);
    if (face && !content.empty()) {
        TTF_SetFontWrappedAlign(face, horizontal == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                      : horizontal == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_LEFT);
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended_Wrapped(face, content.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
        if (surface) {
            entry.rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.rendered.width = surface->w;
            entry.rendered.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.rendered.texture) SDL_SetTextureBlendMode(entry.rendered.texture, SDL_BLENDMODE_BLEND);
        }
    }
    texts_.emplace(key, entry);
    return entry.rendered;
}

size_t PainterResources::PictureHash::operator()(const PictureKey& k) const {
    size_t h = std::hash<const void*>()(k.texels) ^ (k.version * 0x9e3779b97f4a7c15ull);
    for (int v : {k.rect[0], k.rect[1], k.rect[2], k.rect[3], k.width, k.height, k.centidegrees,
                  (k.flipX ? 1 : 0) | (k.flipY ? 2 : 0)})
        h = h * 1099511628211ull ^ static_cast<size_t>(v);
    return h;
}

// Copies the picture now in the render target into its stamp.
void PainterResources::readStamp(Picture& picture, int width, int height) {
    picture.stamp.width = width;
    picture.stamp.height = height;
    picture.stamp.pixels.resize(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.stamp.pixels.data(), width * 4) != 0) {
        picture.stamp = {};
        return;
    }
    PixelTarget::prepareStamp(picture.stamp);
    // A large picture's filtered rim may be see-through; inside it must be opaque or clear.
    auto inside = [width, height](const PixelTarget::Stamp::Run& run) {
        return !run.opaque && run.row >= rim && run.row < height - rim && run.first + run.count > rim &&
               run.first < width - rim;
    };
    if (width * height > largestStamp && std::any_of(picture.stamp.runs.begin(), picture.stamp.runs.end(), inside))
        picture.stamp = {};
}

const PainterResources::Picture* PainterResources::picture(const std::shared_ptr<Texture2D>& texels,
                                                           const PictureKey& key) {
    if (key.width <= 0 || key.height <= 0 || key.width > largestPicture || key.height > largestPicture) return nullptr;
    auto [found, fresh] = pictures_.try_emplace(key);
    Picture& picture = found->second;
    uint64_t previous = picture.lastUsed;
    picture.lastUsed = frame_;
    if (picture.texture) {
        if (picture.stampLater && madeThisFrame_ == 0) {
            picture.stampLater = false;
            madeThisFrame_ += static_cast<int64_t>(picture.width) * picture.height;
            SDL_Texture* before = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, picture.texture);
            readStamp(picture, picture.width, picture.height);
            SDL_SetRenderTarget(renderer_, before);
        }
        return &picture;
    }
    // Made only for a picture asked for again, in this frame (the copies of
    // a pattern) or the next (a sprite that stays the same).
    if (fresh || previous + 1 < frame_) return nullptr;
    // A new scene asks for many at once: past the first, they wait for a
    // later frame once this one has made its share.
    if (madeThisFrame_ > 0 && madeThisFrame_ + static_cast<int64_t>(key.width) * key.height > pictureShare) return nullptr;
    madeThisFrame_ += static_cast<int64_t>(key.width) * key.height;

    SDL_Texture* source = texture(texels);
    if (!source) return nullptr;
    float radians = key.centidegrees / 100.0f * Mathf::Deg2Rad;
    float c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    int width = static_cast<int>(std::ceil(key.width * c + key.height * s)) + 2;
    int height = static_cast<int>(std::ceil(key.width * s + key.height * c)) + 2;
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!made) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, made);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_Rect from{key.rect[0], key.rect[1], key.rect[2], key.rect[3]};
    SDL_FRect to{(width - key.width) * 0.5f, (height - key.height) * 0.5f, static_cast<float>(key.width),
                 static_cast<float>(key.height)};
    int flip = (key.flipX ? SDL_FLIP_HORIZONTAL : 0) | (key.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, source, &from, &to, key.centidegrees / 100.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (width * height <= largestStamp) readStamp(picture, width, height);
    // A large one is read back in a later frame that makes nothing else: the
    // first frames of a scene already make many pictures.
    picture.stampLater = width * height > largestStamp && width * height <= largestOpaqueStamp;
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    picture.texture = made;
    picture.width = width;
    picture.height = height;
    return &picture;
}

void PainterResources::endFrame() {
    ++frame_;
    madeThisFrame_ = 0;
    trianglesLastFrame = triangles;
    triangles = 0;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed > pictureKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > textKeepFrames) {
            SDL_DestroyTexture(it->second.rendered.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastUsed > textureKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

Painter::Painter(SDL_Renderer* renderer, PainterResources& resources, int width, int height, SDL_Surface* picture)
    : renderer_(renderer), picture_(picture), resources_(resources), width_(width), height_(height) {}

PixelTarget Painter::pixels() {
    if (!picture_ || picture_->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(picture_)) return {};
    if (SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_)) return {};
    SDL_RenderFlush(renderer_);
    return PixelTarget(static_cast<uint32_t*>(picture_->pixels), picture_->w, picture_->h, picture_->pitch / 4);
}

void Painter::setView(Vector2 center, float pixelsPerUnit) {
    center_ = center;
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
}

Rect Painter::worldView() const {
    float halfWidth = width_ * 0.5f / pixelsPerUnit_;
    float halfHeight = height_ * 0.5f / pixelsPerUnit_;
    return Rect::MinMaxRect(center_.x - halfWidth, center_.y - halfHeight, center_.x + halfWidth, center_.y + halfHeight);
}

SDL_Color Painter::toSdl(Color color) {
    auto channel = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void Painter::clear(Color color) {
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Painter::drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            const std::shared_ptr<Texture2D>& texels, bool blend) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* texture = texels ? resources_.texture(texels) : nullptr;
    if (texels && !texture) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    resources_.triangles += indices.size() / 3;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::fillPolygons(const FlatPolygons& polygons, bool blend) {
    for (const FlatPolygons::Shape& shape : polygons.shapes) resources_.triangles += std::max(0, shape.count - 2);
    if (PixelTarget target = pixels()) {
        target.fillPolygons(polygons, blend);
        return;
    }
    // SDL draws them as fans.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const FlatPolygons::Shape& shape : polygons.shapes) {
        SDL_Color c{static_cast<Uint8>(shape.argb >> 16), static_cast<Uint8>(shape.argb >> 8),
                    static_cast<Uint8>(shape.argb), static_cast<Uint8>(shape.argb >> 24)};
        int first = static_cast<int>(vertices.size());
        for (int i = 0; i < shape.count; ++i) {
            const Vector2& p = polygons.corners[shape.first + i];
            vertices.push_back({{p.x, p.y}, c, {0, 0}});
            if (i >= 2) indices.insert(indices.end(), {first, first + i - 1, first + i});
        }
    }
    if (indices.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::drawSpriteQuad(const Sprite& sprite, const Vector2 corners[4], Color tint, bool flipX, bool flipY) {
    const auto& texels = sprite.texture();
    if (!texels || tint.a <= 0) return;
    Vector2 across = corners[1] - corners[0];
    Vector2 up = corners[3] - corners[0];
    float width = across.magnitude(), height = up.magnitude();
    if (width < 0.5f || height < 0.5f) return;
    // A picture placed at infinity (or of undefined size) draws nothing: its numbers cannot become pixels.
    constexpr float farthest = 1e7f;
    if (!(width < farthest && height < farthest && std::fabs(corners[0].x) < farthest &&
          std::fabs(corners[0].y) < farthest && std::fabs(corners[2].x) < farthest && std::fabs(corners[2].y) < farthest))
        return;
    // Target y points down, so an unmirrored picture has a negative cross product.
    if (across.x * up.y - across.y * up.x > 0) flipY = !flipY;
    float degrees = std::atan2(across.y, across.x) * Mathf::Rad2Deg;
    Vector2 centre = (corners[0] + corners[2]) * 0.5f;

    Rect r = sprite.rect();
    float texHeight = static_cast<float>(texels->height());
    SDL_Rect from{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(texHeight - r.yMax())),
                  static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    SDL_Color c = toSdl(tint);
    int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
    int centidegrees = static_cast<int>(std::lround(degrees * 100.0f));
    if (centidegrees == 18000 || centidegrees == -18000) {
        // Half a turn is both flips.
        centidegrees = 0;
        flipX = !flipX;
        flipY = !flipY;
    }
    bool plain = centidegrees == 0 && !flipX && !flipY;
    SDL_Texture* direct = nullptr;
    const PainterResources::Picture* picture = nullptr;
    if (plain && w == from.w && h == from.h) {
        direct = resources_.texture(texels);  // already the right size
    } else {
        PainterResources::PictureKey key{texels.get(), texels->version(), {from.x, from.y, from.w, from.h}, w, h,
                                         centidegrees, flipX, flipY};
        picture = resources_.picture(texels, key);
    }
    if (picture) {
        SDL_Rect to{static_cast<int>(std::lround(centre.x - picture->width * 0.5f)),
                    static_cast<int>(std::lround(centre.y - picture->height * 0.5f)), picture->width, picture->height};
        if (!picture->stamp.pixels.empty() && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
            if (PixelTarget target = pixels()) {
                target.blendStamp(picture->stamp, to.x, to.y);
                return;
            }
        }
        SDL_SetTextureColorMod(picture->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(picture->texture, c.a);
        SDL_RenderCopy(renderer_, picture->texture, nullptr, &to);
        return;
    }
    if (!direct) direct = resources_.texture(texels);
    if (!direct) return;
    SDL_SetTextureColorMod(direct, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(direct, c.a);
    SDL_FRect to{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    if (plain) {
        SDL_RenderCopyF(renderer_, direct, &from, &to);
        return;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, direct, &from, &to, centidegrees / 100.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawSpritePart(const Sprite& sprite, const Rect& target, const Rect& uvPart, Color tint) {
    const auto& texels = sprite.texture();
    if (!texels || tint.a <= 0 || target.width <= 0 || target.height <= 0) return;
    if (uvPart == Rect{0, 0, 1, 1}) {
        const Vector2 corners[4] = {screenToTarget(target.min()), screenToTarget({target.xMax(), target.y}),
                                    screenToTarget(target.max()), screenToTarget({target.x, target.yMax()})};
        drawSpriteQuad(sprite, corners, tint);
        return;
    }
    float w = static_cast<float>(texels->width());
    float h = static_cast<float>(texels->height());
    Rect r = sprite.rect();
    float u0 = (r.x + r.width * uvPart.xMin()) / w, u1 = (r.x + r.width * uvPart.xMax()) / w;
    float vBottom = 1.0f - (r.y + r.height * uvPart.yMin()) / h;
    float vTop = 1.0f - (r.y + r.height * uvPart.yMax()) / h;
    Vector2 bl = screenToTarget(target.min());
    Vector2 tr = screenToTarget(target.max());
    SDL_Color c = toSdl(tint);
    std::vector<SDL_Vertex> vertices = {
        {{bl.x, bl.y}, c, {u0, vBottom}},
        {{tr.x, bl.y}, c, {u1, vBottom}},
        {{tr.x, tr.y}, c, {u1, vTop}},
        {{bl.x, tr.y}, c, {u0, vTop}},
    };
    static const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    drawTriangles(vertices, quad, texels);
}

void Painter::fillRect(const Rect& rect, Color color) {
    if (color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    SDL_Color c = toSdl(color);
    Vector2 topLeft = screenToTarget({rect.x, rect.yMax()});
    SDL_FRect target{topLeft.x, topLeft.y, rect.width, rect.height};
    constexpr float farthest = 1e7f;
    if (std::fabs(target.x) < farthest && std::fabs(target.y) < farthest && target.w < farthest && target.h < farthest) {
        if (PixelTarget picture = pixels()) {
            // The pixels SDL's own fill would take (its corner cut towards
            // zero, at least one pixel each way), filled a span at a time: a
            // full-screen fade costs SDL a slow blend per pixel.
            float x0 = static_cast<float>(static_cast<int>(target.x)), y0 = static_cast<float>(static_cast<int>(target.y));
            float x1 = x0 + std::max(static_cast<int>(target.w), 1), y1 = y0 + std::max(static_cast<int>(target.h), 1);
            const Vector2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            uint32_t argb = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
            picture.fillPolygon(corners, 4, argb, c.a < 255);
            return;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &target);
}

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
    int horizontal = index % 3;
    int vertical = index / 3;  // 0 upper, 1 middle, 2 lower
    const std::string& path = font ? font->path() : Font::defaultFont()->path();
    auto rendered = resources_.text(path, fontSize, text, static_cast<int>(std::floor(rect.width)), horizontal);
    if (!rendered.texture) return;
    float x = rect.x;
    if (horizontal == 1) x = rect.x + (rect.width - rendered.width) * 0.5f;
    if (horizontal == 2) x = rect.xMax() - rendered.width;
    float top = rect.yMax();
    if (vertical == 1) top = rect.yMax() - (rect.height - rendered.height) * 0.5f;
    if (vertical == 2) top = rect.y + rendered.height;
    Vector2 topLeft = screenToTarget({x, top});
    SDL_FRect target{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(rendered.width),
                     static_cast<float>(rendered.height)};
    SDL_Color c = toSdl(color);
    SDL_SetTextureColorMod(rendered.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(rendered.texture, c.a);
    SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &target);
}

void Painter::pushClip(const Rect& rect) {
    Vector2 topLeft = screenToTarget({rect.xMin(), rect.yMax()});
    int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    int x1 = static_cast<int>(std::ceil(topLeft.x + rect.width)), y1 = static_cast<int>(std::ceil(topLeft.y + rect.height));
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &clip, &both)) both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    clips_.push_back(clip);
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void Painter::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

// ---- Turned copies of a pattern ----

namespace {
// cos and sin of each whole degree from -180 to 180.
struct TurnedAxes {
    Vector2 axis[361];
    TurnedAxes() {
        for (int d = -180; d <= 180; ++d) {
            float radians = static_cast<float>(d) * Mathf::Deg2Rad;
            axis[d + 180] = {std::cos(radians), std::sin(radians)};
        }
    }
};
const TurnedAxes turnedAxes;

// The batch being gathered, and the pictures found this frame (they stay
// until the frame ends) by sprite, angle and scale.
struct TurnedScratch {
    std::vector<PixelTarget::PlacedStamp> stamps;
    struct Found {
        const Sprite* sprite = nullptr;
        int degrees = 0;
        float pixelsPerUnit = 0;
        const PainterResources::Picture* picture = nullptr;
    };
    Found found[256];
};
}  // namespace

// std::lround for a picture position, without the library call: the sum
// in double is exact for a float, so halves round away from zero as there.
static int roundToInt(float value) {
    double v = value;
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

Vector2 Painter::turnedAxis(int degrees) { return turnedAxes.axis[std::clamp(degrees, -180, 180) + 180]; }

void Painter::drawTurnedCopies(const std::vector<TurnedCopy>& copies, Color tint) {
    if (copies.empty() || tint.a <= 0) return;
    const SDL_Color c = toSdl(tint);
    PixelTarget target = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 ? pixels() : PixelTarget{};
    TurnedScratch& scratch = resources_.scratch<TurnedScratch>();
    std::vector<PixelTarget::PlacedStamp>& stamps = scratch.stamps;
    stamps.clear();
    if (!turnedFound_) {
        for (TurnedScratch::Found& found : scratch.found) found = {};
        turnedFound_ = true;
    }
    auto flush = [&] {
        if (stamps.empty()) return;
        if (PixelTarget now = pixels()) now.blendStamps(stamps.data(), stamps.size());
        stamps.clear();
    };
    const Sprite* lastSprite = nullptr;
    Rect b;
    for (const TurnedCopy& copy : copies) {
        const Sprite& sprite = *copy.sprite;
        const auto& texels = sprite.texture();
        if (!texels) continue;
        if (&sprite != lastSprite) {
            lastSprite = &sprite;
            b = sprite.bounds();
        }
        const Vector2 along = turnedAxis(copy.degrees), across{-along.y, along.x};
        auto corner = [&](float x, float y) { return worldToTarget(copy.position + along * x + across * y); };
        Vector2 corners[4];
        corners[0] = corner(b.xMin(), b.yMin());
        corners[2] = corner(b.xMax(), b.yMax());
        // A copy wholly off the picture draws nothing either way: it lies
        // within half its diagonal of its centre.
        const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
        const float reach = (corners[2] - corners[0]).magnitude() * 0.5f + 2.0f;
        if (!(centre.x + reach >= 0 && centre.y + reach >= 0 && centre.x - reach <= width_ && centre.y - reach <= height_))
            continue;
        // The other two only when the picture is not found yet.
        auto allCorners = [&] {
            corners[1] = corner(b.xMax(), b.yMin());
            corners[3] = corner(b.xMin(), b.yMax());
        };
        if (!target) {
            allCorners();
            drawSpriteQuad(sprite, corners, tint);
            continue;
        }
        // The picture drawSpriteQuad would use: the same key from the same corners.
        const size_t slot = (reinterpret_cast<uintptr_t>(&sprite) / alignof(Sprite) * 31 + static_cast<unsigned>(copy.degrees + 180)) %
                            std::size(scratch.found);
        TurnedScratch::Found& found = scratch.found[slot];
        const PainterResources::Picture* picture = nullptr;
        if (found.sprite == &sprite && found.degrees == copy.degrees && found.pixelsPerUnit == pixelsPerUnit_) {
            picture = found.picture;
        } else {
            allCorners();
            Vector2 side = corners[1] - corners[0], up = corners[3] - corners[0];
            int w = static_cast<int>(std::lround(side.magnitude())), h = static_cast<int>(std::lround(up.magnitude()));
            // Target y points down: the turn there is the other way round.
            int centidegrees = -copy.degrees * 100;
            bool flipX = false, flipY = side.x * up.y - side.y * up.x > 0;
            if (centidegrees == 18000 || centidegrees == -18000) {
                centidegrees = 0;
                flipX = !flipX;
                flipY = !flipY;
            }
            Rect r = sprite.rect();
            float texHeight = static_cast<float>(texels->height());
            PainterResources::PictureKey key{texels.get(),
                                             texels->version(),
                                             {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(texHeight - r.yMax())),
                                              static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))},
                                             w,
                                             h,
                                             centidegrees,
                                             flipX,
                                             flipY};
            bool plain = centidegrees == 0 && !flipX && !flipY && w == key.rect[2] && h == key.rect[3];
            if (!plain && w > 0 && h > 0) picture = resources_.picture(texels, key);
            // Pictures still to be made are not kept: the next ask may make one.
            if (picture && !picture->stamp.pixels.empty()) found = {&sprite, copy.degrees, pixelsPerUnit_, picture};
        }
        if (!picture || picture->stamp.pixels.empty()) {
            // drawSpriteQuad asks for the picture again, which has it made
            // now: a swinging cut tip, new angle after new angle, keeps the
            // filtered look of its picture instead of flickering to a direct draw.
            allCorners();
            flush();
            drawSpriteQuad(sprite, corners, tint);
            continue;
        }
        stamps.push_back({&picture->stamp, roundToInt(centre.x - picture->width * 0.5f),
                          roundToInt(centre.y - picture->height * 0.5f)});
    }
    flush();
}
