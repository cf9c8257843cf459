#include "platform/presentation/Painter.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARNEL_WIDE_SPANS 1
#endif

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
// The work of a covered frame, which draws nothing else, in pixels of
// pictures made, so a new scene's work is spread over its covered frames;
// pictures (drawn first) leave room for the texts above them.
constexpr int64_t warmShare = 1152 * 1024;
constexpr int64_t warmPictureShare = 768 * 1024;
// Cutting a picture into runs costs about a quarter of making it.
constexpr int64_t cutCostDivisor = 4;
// A text's first rendering, per glyph and pixel of its size squared, in those pixels.
constexpr int64_t textCost = 16;
// Pictures up to this many pixels keep a copy the painter blends itself.
constexpr int largestStamp = 64 * 64;
// A larger picture keeps its copy too (a sky, hills, a wall): its opaque
// runs are straight copies and only its see-through pixels are blended,
// which costs far less than SDL's blit and gives the same pixels.
constexpr int largestCopiedPicture = (largestPicture + 2) * (largestPicture + 2);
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

// SDL's software blend of a tinted picture: the tint, then the colour
// premultiplied by the alpha, then d = s + (255 - a) d / 255 per channel.
inline uint32_t blendTinted(uint32_t s, uint32_t d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint32_t sa = (s >> 24) * a / 255;
    uint32_t sr = ((s >> 16) & 0xFFu) * r / 255, sg = ((s >> 8) & 0xFFu) * g / 255, sb = (s & 0xFFu) * b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    uint32_t keep = 255 - sa;
    return (sa + keep * (d >> 24) / 255) << 24 | (sr + keep * ((d >> 16) & 0xFFu) / 255) << 16 |
           (sg + keep * ((d >> 8) & 0xFFu) / 255) << 8 | (sb + keep * (d & 0xFFu) / 255);
}

// SDL's blend of an untinted picture copied at its own size: each channel
// as (s a >> 8) + (d (255 - a) >> 8), the alpha channel's own share whole.
inline uint32_t blendPlain(uint32_t s, uint32_t d) {
    uint32_t alpha = s >> 24, inverse = 255 - alpha;
    uint32_t rb = ((((s & 0x00FF00FFu) * alpha) >> 8) & 0x00FF00FFu) + ((((d & 0x00FF00FFu) * inverse) >> 8) & 0x00FF00FFu);
    uint32_t g = ((((s >> 8) & 0xFFu) * alpha) >> 8) + ((((d >> 8) & 0xFFu) * inverse) >> 8);
    uint32_t a = ((alpha * 255) >> 8) + (((d >> 24) * inverse) >> 8);
    return a << 24 | g << 8 | rb;
}

#if defined(TARNEL_WIDE_SPANS)
// blendSpan's arithmetic eight pixels at a time, on processors that have it
// (a full-screen fade or dimmer is a million pixels); returns the pixels done.
__attribute__((target("avx2"))) int blendSpanWide(uint32_t* pixels, int count, uint32_t inverse, uint32_t redBlue,
                                                  uint32_t alphaGreen) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(inverse));
    const __m256i addRedBlue = _mm256_set1_epi32(static_cast<int>(redBlue));
    const __m256i addAlphaGreen = _mm256_set1_epi32(static_cast<int>(alphaGreen));
    const __m256i highBytes = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), keep), addRedBlue);
        rb = _mm256_srli_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), 8);
        __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), lowBytes), keep),
                                      addAlphaGreen);
        ag = _mm256_and_si256(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), highBytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_or_si256(rb, ag));
    }
    return i;
}
const bool wideSpans = __builtin_cpu_supports("avx2");
#endif

// A colour mixed over a row of pixels by its alpha, each channel as
// t = c a + d (255 - a) + 128, then (t + (t >> 8)) >> 8 (the polygon
// filler's blend, so a rectangle matches a polygon), the frame's alpha as if
// the colour's were 255; four pixels at a time in 16-bit lanes, which never carry.
void blendSpan(uint32_t* pixels, int count, uint32_t argb) {
    const uint32_t alpha = argb >> 24, inverse = 255 - alpha;
    const uint32_t redBlue = (argb & 0x00FF00FFu) * alpha + 0x00800080u;
    const uint32_t alphaGreen = ((((argb >> 8) & 0xFFu) | 0x00FF0000u) * alpha) + 0x00800080u;
    int i = 0;
#if defined(TARNEL_WIDE_SPANS)
    if (wideSpans) i = blendSpanWide(pixels, count, inverse, redBlue, alphaGreen);
#endif
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i keep = _mm_set1_epi16(static_cast<short>(inverse));
    const __m128i addRedBlue = _mm_set1_epi32(static_cast<int>(redBlue));
    const __m128i addAlphaGreen = _mm_set1_epi32(static_cast<int>(alphaGreen));
    const __m128i highBytes = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    for (; i + 4 <= count; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i rb = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, lowBytes), keep), addRedBlue);
        rb = _mm_srli_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), 8);
        __m128i ag = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), lowBytes), keep), addAlphaGreen);
        ag = _mm_and_si128(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), highBytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_or_si128(rb, ag));
    }
#endif
    for (; i < count; ++i) {
        uint32_t d = pixels[i];
        uint32_t rb = (d & 0x00FF00FFu) * inverse + redBlue;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + alphaGreen;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        pixels[i] = rb | ag;
    }
}

// The texel column of each pixel of a row, reused by the painter's blits.
struct TexelColumns {
    std::vector<int> columns;
};

void logError(const std::string& text) {
    if (Engine::exists()) Engine::current().log().write(Log::Level::Error, text);
}
}  // namespace

PainterResources::PainterResources(SDL_Renderer* renderer) : renderer_(renderer), dot_(makeDot()) {}

PainterResources::~PainterResources() {
    for (auto& [key, picture] : pictures_) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
    }
    for (auto& [key, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    for (auto& [key, entry] : texts_) forget(entry.rendered);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

// The texels as ARGB pixels, converted again when they changed; the
// painter blits most sprites from these, so an SDL texture is made only
// when SDL draws one (see texture).
PainterResources::TextureEntry* PainterResources::converted(const std::shared_ptr<Texture2D>& texels) {
    if (!texels || texels->width() <= 0 || texels->height() <= 0) return nullptr;
    TextureEntry& entry = textures_[texels.get()];
    // The same address may come back for a new texture after the old one went.
    if (!entry.argb.empty() && entry.source.lock() != texels) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry = TextureEntry{};
    }
    entry.lastUsed = frame_;
    if (!entry.argb.empty() && entry.version == texels->version()) return &entry;
    if (warming_) madeThisFrame_ += static_cast<int64_t>(texels->width()) * texels->height();
    entry.source = texels;
    entry.argb.resize(static_cast<size_t>(texels->width()) * texels->height());
    SDL_ConvertPixels(texels->width(), texels->height(), SDL_PIXELFORMAT_RGBA32, texels->texels().data(),
                      texels->width() * 4, SDL_PIXELFORMAT_ARGB8888, entry.argb.data(), texels->width() * 4);
    entry.version = texels->version();
    return &entry;
}

SDL_Texture* PainterResources::texture(const std::shared_ptr<Texture2D>& texels) {
    TextureEntry* entry = converted(texels);
    if (!entry) return nullptr;
    if (entry->texture && entry->textureVersion == entry->version) return entry->texture;
    if (!entry->texture) {
        entry->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           texels->width(), texels->height());
        if (!entry->texture) {
            logError(std::string("Cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
    }
    // Stored as ARGB so blits onto the ARGB frame take SDL's fast path.
    SDL_UpdateTexture(entry->texture, nullptr, entry->argb.data(), texels->width() * 4);
    entry->textureVersion = entry->version;
    return entry->texture;
}

const uint32_t* PainterResources::texturePixels(const std::shared_ptr<Texture2D>& texels) {
    TextureEntry* entry = converted(texels);
    return entry ? entry->argb.data() : nullptr;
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

const PainterResources::RenderedText& PainterResources::text(const std::string& fontPath, int pixelSize,
                                                             const std::string& content, int wrapWidth,
                                                             int horizontal) {
    auto key = std::make_tuple(fontPath, pixelSize, content, wrapWidth, horizontal);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        found->second.lastUsed = frame_;
        return found->second.rendered;
    }
    if (warming_) {
        // Glyphs are rasterised on first use, so a new text is dear: a covered
        // frame that has done its share leaves it to the next.
        const int64_t cost = static_cast<int64_t>(content.size()) * pixelSize * pixelSize * textCost;
        if (madeThisFrame_ > 0 && madeThisFrame_ + cost > warmShare) {
            static const RenderedText later;
            return later;
        }
        madeThisFrame_ += cost;
    }
    TextEntry& entry = texts_[key];
    entry.lastUsed = frame_;
    TTF_Font* face = font(fontPath, pixelSize);
    if (face && !content.empty()) {
        TTF_SetFontWrappedAlign(face, horizontal == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                      : horizontal == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_LEFT);
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended_Wrapped(face, content.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
        if (surface) {
            entry.rendered.surface = surface;
            entry.rendered.width = surface->w;
            entry.rendered.height = surface->h;
        }
    }
    return entry.rendered;
}

SDL_Texture* PainterResources::textureOf(const RenderedText& text) {
    if (text.texture || !text.surface) return text.texture;
    auto& made = const_cast<RenderedText&>(text);
    made.texture = SDL_CreateTextureFromSurface(renderer_, text.surface);
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made.texture;
}

void PainterResources::forget(RenderedText& text) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    if (text.surface) SDL_FreeSurface(text.surface);
    text = {};
}

size_t PainterResources::PictureHash::operator()(const PictureKey& k) const {
    size_t h = std::hash<const void*>()(k.texels) ^ (k.version * 0x9e3779b97f4a7c15ull);
    for (int v : {k.rect[0], k.rect[1], k.rect[2], k.rect[3], k.width, k.height, k.centidegrees,
                  (k.flipX ? 1 : 0) | (k.flipY ? 2 : 0)})
        h = h * 1099511628211ull ^ static_cast<size_t>(v);
    return h;
}

// Completes the picture's copy: its pixels read from its texture (the
// render target now) unless it was made in them, then cut into runs.
void PainterResources::readStamp(Picture& picture, int width, int height) {
    picture.stamp.width = width;
    picture.stamp.height = height;
    if (picture.stamp.pixels.empty() && !picture.uncut.empty()) std::swap(picture.stamp.pixels, picture.uncut);
    if (picture.stamp.pixels.empty()) {
        picture.stamp.pixels.resize(static_cast<size_t>(width) * height);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.stamp.pixels.data(), width * 4) != 0) {
            picture.stamp = {};
            return;
        }
    }
    PixelTarget::prepareStamp(picture.stamp);
    // Inside its filtered rim a large picture (a sky, a wall) is mostly opaque
    // or clear and its rim keeps the painter's own blend; one see-through
    // inside too (hills, a cloud) is blended as SDL blends it.
    auto inside = [width, height](const PixelTarget::Stamp::Run& run) {
        return !run.opaque && run.row >= rim && run.row < height - rim && run.first + run.count > rim &&
               run.first < width - rim;
    };
    picture.blendAsSdl = width * height > largestStamp &&
                         std::any_of(picture.stamp.runs.begin(), picture.stamp.runs.end(), inside);
}

const PainterResources::Picture* PainterResources::picture(const std::shared_ptr<Texture2D>& texels,
                                                           const PictureKey& key, bool warm) {
    if (key.width <= 0 || key.height <= 0 || key.width > largestPicture || key.height > largestPicture) return nullptr;
    auto [found, fresh] = pictures_.try_emplace(key);
    Picture& picture = found->second;
    uint64_t previous = picture.lastUsed;
    picture.lastUsed = frame_;
    // A frame's first picture work is always done, so a large one is made at all.
    warm = warm || warming_;
    const int64_t share = warm ? warmPictureShare : pictureShare;
    auto fits = [&](int64_t pixels) { return madeThisFrame_ == 0 || madeThisFrame_ + pixels <= share; };
    if (picture.width > 0) {
        const int64_t cut = static_cast<int64_t>(picture.width) * picture.height / (warm ? cutCostDivisor : 1);
        if (picture.stampLater && fits(cut)) {
            picture.stampLater = false;
            madeThisFrame_ += cut;
            SDL_Texture* before = SDL_GetRenderTarget(renderer_);
            if (picture.uncut.empty()) SDL_SetRenderTarget(renderer_, picture.texture);
            readStamp(picture, picture.width, picture.height);
            SDL_SetRenderTarget(renderer_, before);
        }
        return &picture;
    }
    // Made only for a picture asked for again, in this frame (the copies of
    // a pattern) or the next (a sprite that stays the same), or while warming;
    // a turned one only when asked again even then, as a swinging sprite
    // asks for a new angle every frame.
    if ((!warm || key.centidegrees != 0) && (fresh || previous + 1 < frame_)) return nullptr;
    // A new scene asks for many at once: past the first, they wait for a
    // later frame once this one has made its share.
    const int64_t size = static_cast<int64_t>(key.width) * key.height;
    if (!fits(size)) return nullptr;
    madeThisFrame_ += size;

    if (key.centidegrees == 0 && !key.flipX && !key.flipY && stretch(texels, key, picture)) {
        // A covered frame with room left cuts it at once.
        const int64_t cut = size / cutCostDivisor;
        if (warm && picture.stampLater && madeThisFrame_ + cut <= share) {
            picture.stampLater = false;
            madeThisFrame_ += cut;
            readStamp(picture, picture.width, picture.height);
        }
        return &picture;
    }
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
    picture.stampLater = width * height > largestStamp && width * height <= largestCopiedPicture;
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    picture.texture = made;
    picture.width = width;
    picture.height = height;
    return &picture;
}

// An upright picture is stretched straight into its copy, by the very
// filter SDL's renderer stretches with; no texture is needed unless SDL
// must draw it (see textureOf).
bool PainterResources::stretch(const std::shared_ptr<Texture2D>& texels, const PictureKey& key, Picture& picture) {
    const uint32_t* argb = texturePixels(texels);
    if (!argb || key.rect[0] < 0 || key.rect[1] < 0 || key.rect[0] + key.rect[2] > texels->width() ||
        key.rect[1] + key.rect[3] > texels->height())
        return false;
    const int width = key.width + 2, height = key.height + 2;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), texels->width(), texels->height(),
                                                             32, texels->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    picture.uncut.assign(static_cast<size_t>(width) * height, 0);
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormatFrom(picture.uncut.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect from{key.rect[0], key.rect[1], key.rect[2], key.rect[3]};
    SDL_Rect to{1, 1, key.width, key.height};
    const bool done = source && made && SDL_SoftStretchLinear(source, &from, made, &to) == 0;
    SDL_FreeSurface(source);
    SDL_FreeSurface(made);
    if (!done) {
        picture.uncut = {};
        return false;
    }
    picture.width = picture.stamp.width = width;
    picture.height = picture.stamp.height = height;
    // A large one is cut into runs in a later frame; until then its pixels are blitted as they are.
    picture.stampLater = width * height > largestStamp;
    if (!picture.stampLater) readStamp(picture, width, height);
    return true;
}

SDL_Texture* PainterResources::textureOf(const Picture& picture) {
    const uint32_t* pixels = Painter::pixelsOf(picture);
    if (picture.texture || !pixels) return picture.texture;
    auto& made = const_cast<Picture&>(picture);
    made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (!made.texture) return nullptr;
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(made.texture, nullptr, pixels, picture.width * 4);
    return made.texture;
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
            forget(it->second.rendered);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastUsed > textureKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

Painter::Painter(SDL_Renderer* renderer, PainterResources& resources, int width, int height, SDL_Surface* picture)
    : renderer_(renderer), picture_(picture), resources_(resources), width_(width), height_(height) {
    resources_.warming_ = false;
}

PixelTarget Painter::pixels() {
    if (!picture_ || picture_->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(picture_)) return {};
    if (SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_)) return {};
    SDL_RenderFlush(renderer_);
    return PixelTarget(static_cast<uint32_t*>(picture_->pixels), picture_->w, picture_->h, picture_->pitch / 4);
}

bool Painter::blit(const uint32_t* source, int stride, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint) {
    if (!source) return false;
    PixelTarget target = pixels();
    if (!target) return false;
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return true;
    const int frameWidth = picture_->w, frameHeight = picture_->h;
    uint32_t* frame = static_cast<uint32_t*>(picture_->pixels);
    const int frameStride = picture_->pitch / 4;
    // Nearest texel the way SDL steps: in 16.16 fixed point from half a step in.
    const int64_t stepX = (int64_t{from.w} << 16) / to.w, stepY = (int64_t{from.h} << 16) / to.h;
    const int left = std::max(0, -to.x), right = std::min(to.w, frameWidth - to.x);
    const int top = std::max(0, -to.y), bottom = std::min(to.h, frameHeight - to.y);
    if (left >= right || top >= bottom) return true;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    // SDL blends an untinted picture by its own-size rule unless it scales one
    // that lies wholly on the frame (the tinted rule, without a tint).
    const bool scaled = to.w != from.w || to.h != from.h;
    const bool inside = to.x >= 0 && to.y >= 0 && to.x + to.w <= frameWidth && to.y + to.h <= frameHeight;
    const bool plainRule = !tinted && (!scaled || !inside);
    const uint32_t r = tint.r, g = tint.g, b = tint.b, a = tint.a;
    auto mix = [&](uint32_t s, uint32_t& out) {
        uint32_t alpha = s >> 24;
        if (alpha == 0) return;
        if (alpha == 255 && !tinted) out = s;
        else out = plainRule ? blendPlain(s, out) : blendTinted(s, out, r, g, b, a);
    };
    if (to.w == from.w) {
        // Across at its own width: texel x is pixel x; opaque runs of an
        // untinted one are copied whole.
        for (int y = top; y < bottom; ++y) {
            const uint32_t* row = source + static_cast<size_t>(from.y + static_cast<int>((stepY / 2 + y * stepY) >> 16)) * stride + from.x;
            uint32_t* out = frame + static_cast<size_t>(to.y + y) * frameStride + to.x;
            for (int x = left; x < right;) {
                if (!tinted && row[x] >> 24 == 255) {
                    int end = x + 1;
                    while (end < right && row[end] >> 24 == 255) ++end;
                    std::copy(row + x, row + end, out + x);
                    x = end;
                    continue;
                }
                mix(row[x], out[x]);
                ++x;
            }
        }
        return true;
    }
    std::vector<int>& columns = resources_.scratch<TexelColumns>().columns;
    columns.resize(right - left);
    for (int x = left; x < right; ++x) columns[x - left] = from.x + static_cast<int>((stepX / 2 + x * stepX) >> 16);
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = source + static_cast<size_t>(from.y + static_cast<int>((stepY / 2 + y * stepY) >> 16)) * stride;
        uint32_t* out = frame + static_cast<size_t>(to.y + y) * frameStride + to.x;
        for (int x = left; x < right; ++x) mix(row[columns[x - left]], out[x]);
    }
    return true;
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
    if (warming_) return;
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Painter::drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                            const std::shared_ptr<Texture2D>& texels, bool blend) {
    if (vertices.empty() || indices.empty()) return;
    SDL_Texture* texture = texels ? resources_.texture(texels) : nullptr;
    if ((texels && !texture) || warming_) return;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    resources_.triangles += indices.size() / 3;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::drawTintedRects(const std::vector<TintedRect>& rects, const std::shared_ptr<Texture2D>& texels,
                              const Rect& part) {
    if (warming_ || rects.empty() || !texels || texels->width() <= 0 || texels->height() <= 0) return;
    resources_.triangles += rects.size() * 2;
    PixelTarget target = pixels();
    if (!target) {
        // SDL draws them as pairs of triangles.
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        for (const TintedRect& r : rects) {
            int first = static_cast<int>(vertices.size());
            vertices.push_back({{r.x0, r.y1}, r.colour, {part.xMin(), part.yMax()}});
            vertices.push_back({{r.x1, r.y1}, r.colour, {part.xMax(), part.yMax()}});
            vertices.push_back({{r.x1, r.y0}, r.colour, {part.xMax(), part.yMin()}});
            vertices.push_back({{r.x0, r.y0}, r.colour, {part.xMin(), part.yMin()}});
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        resources_.triangles -= rects.size() * 2;
        drawTriangles(vertices, indices, texels);
        return;
    }
    // SDL's triangles cost a temporary picture each; a particle's pixels are
    // few, so they are mixed here: the texel tinted, then blended over by its
    // alpha (the same integer steps as SDL's blend of a tinted texture).
    const int textureWidth = texels->width(), textureHeight = texels->height();
    const Color32* texel = texels->texels().data();
    uint32_t* frame = static_cast<uint32_t*>(picture_->pixels);
    const int stride = picture_->pitch / 4;
    const float u0 = part.xMin() * textureWidth, uSpan = part.width * textureWidth;
    const float v0 = part.yMin() * textureHeight, vSpan = part.height * textureHeight;
    auto firstCentre = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
    std::vector<int>& columns = resources_.scratch<TexelColumns>().columns;
    for (const TintedRect& r : rects) {
        if (!(r.x1 > r.x0 && r.y1 > r.y0) || r.colour.a == 0) continue;
        constexpr float farthest = 1e7f;
        if (!(std::fabs(r.x0) < farthest && std::fabs(r.x1) < farthest && std::fabs(r.y0) < farthest &&
              std::fabs(r.y1) < farthest))
            continue;
        const int left = std::max(0, firstCentre(r.x0)), right = std::min(width_, firstCentre(r.x1));
        const int top = std::max(0, firstCentre(r.y0)), bottom = std::min(height_, firstCentre(r.y1));
        if (left >= right || top >= bottom) continue;
        const float across = uSpan / (r.x1 - r.x0), down = vSpan / (r.y1 - r.y0);
        columns.resize(right - left);
        for (int x = left; x < right; ++x)
            columns[x - left] = std::clamp(static_cast<int>(u0 + (x + 0.5f - r.x0) * across), 0, textureWidth - 1);
        const uint32_t cr = r.colour.r, cg = r.colour.g, cb = r.colour.b, ca = r.colour.a;
        for (int y = top; y < bottom; ++y) {
            const int row = std::clamp(static_cast<int>(v0 + (y + 0.5f - r.y0) * down), 0, textureHeight - 1);
            const Color32* source = texel + static_cast<size_t>(row) * textureWidth;
            uint32_t* to = frame + static_cast<size_t>(y) * stride;
            for (int x = left; x < right; ++x) {
                const Color32 t = source[columns[x - left]];
                uint32_t sa = t.a * ca / 255;
                if (sa == 0) continue;
                uint32_t sr = t.r * cr / 255, sg = t.g * cg / 255, sb = t.b * cb / 255;
                uint32_t d = to[x];
                if (sa < 255) {
                    sr = sr * sa / 255;
                    sg = sg * sa / 255;
                    sb = sb * sa / 255;
                }
                const uint32_t keep = 255 - sa;
                uint32_t a = sa + keep * (d >> 24) / 255;
                uint32_t red = sr + keep * ((d >> 16) & 0xFFu) / 255;
                uint32_t green = sg + keep * ((d >> 8) & 0xFFu) / 255;
                uint32_t blue = sb + keep * (d & 0xFFu) / 255;
                to[x] = a << 24 | red << 16 | green << 8 | blue;
            }
        }
    }
}

void Painter::fillPolygons(const FlatPolygons& polygons, bool blend) {
    if (warming_) return;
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
    if (!texels || (tint.a <= 0 && !warming_)) return;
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
    const PainterResources::Picture* picture = nullptr;
    // A covered frame converts the texels first, so a large picture of them
    // that no longer fits its share waits for the next.
    if (warming_ && plain) resources_.texturePixels(texels);
    if (!plain || w != from.w || h != from.h) {  // not already the right size
        PainterResources::PictureKey key{texels.get(), texels->version(), {from.x, from.y, from.w, from.h}, w, h,
                                         centidegrees, flipX, flipY};
        picture = resources_.picture(texels, key, warming_);
    }
    if (warming_) {
        // Upright ones are blitted from the converted texels, others by SDL.
        if (!picture) {
            if (plain) resources_.texturePixels(texels);
            else resources_.texture(texels);
        }
        return;
    }
    if (picture) {
        SDL_Rect to{static_cast<int>(std::lround(centre.x - picture->width * 0.5f)),
                    static_cast<int>(std::lround(centre.y - picture->height * 0.5f)), picture->width, picture->height};
        if (!picture->stamp.pixels.empty() && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
            if (PixelTarget target = pixels()) {
                // A large see-through picture mixes as SDL would blit it.
                if (picture->blendAsSdl) target.blendStampBy(picture->stamp, to.x, to.y, blendPlain);
                else target.blendStamp(picture->stamp, to.x, to.y);
                return;
            }
        }
        if (blit(pixelsOf(*picture), picture->width, {0, 0, picture->width, picture->height}, to, c)) return;
        SDL_Texture* texture = resources_.textureOf(*picture);
        if (!texture) return;
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_RenderCopy(renderer_, texture, nullptr, &to);
        return;
    }
    SDL_FRect to{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
    // A rect beyond its texels (a sprite made in code) is left to SDL, which cuts it to them.
    const bool within = from.x >= 0 && from.y >= 0 && from.x + from.w <= texels->width() && from.y + from.h <= texels->height();
    if (plain && within) {
        // Where SDL would put it: its corner and size cut towards zero.
        SDL_Rect whole{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w), static_cast<int>(to.h)};
        if (blit(resources_.texturePixels(texels), texels->width(), from, whole, c)) return;
    }
    SDL_Texture* direct = resources_.texture(texels);
    if (!direct) return;
    SDL_SetTextureColorMod(direct, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(direct, c.a);
    if (plain) {
        SDL_RenderCopyF(renderer_, direct, &from, &to);
        return;
    }
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, direct, &from, &to, centidegrees / 100.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawSpritePart(const Sprite& sprite, const Rect& target, const Rect& uvPart, Color tint) {
    const auto& texels = sprite.texture();
    if (!texels || (tint.a <= 0 && !warming_) || target.width <= 0 || target.height <= 0) return;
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
    if (warming_ || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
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
            uint32_t argb = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
            // Whole pixels: the ones whose centres lie inside.
            const int left = std::max(0, static_cast<int>(x0)), right = std::min(picture_->w, static_cast<int>(x1));
            const int top = std::max(0, static_cast<int>(y0)), bottom = std::min(picture_->h, static_cast<int>(y1));
            for (int y = top; y < bottom && left < right; ++y) {
                uint32_t* row = static_cast<uint32_t*>(picture_->pixels) + static_cast<size_t>(y) * (picture_->pitch / 4) + left;
                if (c.a == 255) std::fill(row, row + (right - left), argb);
                else blendSpan(row, right - left, argb);
            }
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
    if (text.empty() || fontSize <= 0 || (color.a <= 0 && !warming_)) return;
    int index = static_cast<int>(alignment);
    int horizontal = index % 3;
    int vertical = index / 3;  // 0 upper, 1 middle, 2 lower
    const std::string& path = font ? font->path() : Font::defaultFont()->path();
    const auto& rendered = resources_.text(path, fontSize, text, static_cast<int>(std::floor(rect.width)), horizontal);
    if (!rendered.surface || warming_) return;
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
    const SDL_Surface* surface = rendered.surface;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) &&
        blit(static_cast<const uint32_t*>(surface->pixels), surface->pitch / 4, {0, 0, surface->w, surface->h},
             {static_cast<int>(target.x), static_cast<int>(target.y), surface->w, surface->h}, c))
        return;
    SDL_Texture* texture = resources_.textureOf(rendered);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyF(renderer_, texture, nullptr, &target);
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

// A picture the batch blends: a small one cut into rows with its blend
// shares; any other is drawn as drawSpriteQuad draws it.
static bool batched(const PainterResources::Picture& picture) {
    const PixelTarget::Stamp& stamp = picture.stamp;
    return !picture.blendAsSdl && !stamp.pixels.empty() && stamp.inverse.size() == stamp.pixels.size();
}

Vector2 Painter::turnedAxis(int degrees) { return turnedAxes.axis[std::clamp(degrees, -180, 180) + 180]; }

void Painter::drawTurnedCopies(const std::vector<TurnedCopy>& copies, Color tint) {
    if (copies.empty() || (tint.a <= 0 && !warming_)) return;
    const SDL_Color c = toSdl(tint);
    // While warming, drawSpriteQuad makes each angle's picture once.
    PixelTarget target = !warming_ && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 ? pixels() : PixelTarget{};
    const Sprite* warmedSprite = nullptr;
    std::bitset<361> warmed;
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
    float reach = 0;
    for (const TurnedCopy& copy : copies) {
        const Sprite& sprite = *copy.sprite;
        const auto& texels = sprite.texture();
        if (!texels) continue;
        if (&sprite != lastSprite) {
            lastSprite = &sprite;
            b = sprite.bounds();
            // A copy lies within half its diagonal of its centre at any
            // angle; a little over, for the rounding of the corners.
            reach = std::sqrt(b.width * b.width + b.height * b.height) * pixelsPerUnit_ * 0.5f * 1.001f + 2.0f;
        }
        const Vector2 along = turnedAxis(copy.degrees), across{-along.y, along.x};
        auto corner = [&](float x, float y) { return worldToTarget(copy.position + along * x + across * y); };
        Vector2 corners[4];
        corners[0] = corner(b.xMin(), b.yMin());
        corners[2] = corner(b.xMax(), b.yMax());
        // A copy wholly off the picture draws nothing either way.
        const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
        if (!(centre.x + reach >= 0 && centre.y + reach >= 0 && centre.x - reach <= width_ && centre.y - reach <= height_))
            continue;
        // The other two only when the picture is not found yet.
        auto allCorners = [&] {
            corners[1] = corner(b.xMax(), b.yMin());
            corners[3] = corner(b.xMin(), b.yMax());
        };
        if (!target) {
            if (warming_) {
                if (&sprite != warmedSprite) {
                    warmedSprite = &sprite;
                    warmed.reset();
                }
                const size_t turn = static_cast<size_t>(std::clamp(copy.degrees, -180, 180) + 180);
                if (warmed.test(turn)) continue;
                warmed.set(turn);
            }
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
            // Only pictures blended from their shares go in the batch; one
            // still to be made is not kept, as the next ask may make it.
            if (picture && !batched(*picture)) picture = nullptr;
            if (picture) found = {&sprite, copy.degrees, pixelsPerUnit_, picture};
        }
        if (!picture) {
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
