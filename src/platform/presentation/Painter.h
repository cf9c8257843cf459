// The drawing side of the presentation module (run-time internal): the
// texels of sprites, their scaled pictures, fonts and rendered texts, and
// the calls that put sprites, texts, rectangles and line strips into the
// frame picture. Most are written into its pixels directly, with the same
// arithmetic SDL's software renderer uses, so they look the same; what the
// painter does not draw itself (turned sprites, triangles, anything clipped)
// goes through SDL's renderer of the frame picture.
//
// Two coordinate spaces meet here: "target" pixels (SDL's, origin top-left)
// and the run time's screen pixels (origin bottom-left) or world units,
// mapped through the current camera view.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/presentation/PixelTarget.h"
#include "platform/presentation/Rect.h"
#include "platform/presentation/ScreenPainter.h"
#include "platform/presentation/Texture2D.h"

class Sprite;

// GPU-side copies (here: software renderer surfaces) of what was drawn.
class PainterResources {
public:
    explicit PainterResources(SDL_Renderer* renderer);
    ~PainterResources();
    PainterResources(const PainterResources&) = delete;
    PainterResources& operator=(const PainterResources&) = delete;

    // The texture for these texels, uploaded again when they changed.
    SDL_Texture* texture(const std::shared_ptr<Texture2D>& texels);
    // Its texels as ARGB pixels (rows of its width), converted again when they changed; null without any.
    const uint32_t* texturePixels(const std::shared_ptr<Texture2D>& texels);
    // A soft round dot for particles.
    const std::shared_ptr<Texture2D>& dot() const { return dot_; }

    struct RenderedText {
        SDL_Surface* surface = nullptr;  // its pixels, which the painter blits itself
        SDL_Texture* texture = nullptr;  // made from them when SDL must draw it (see textureOf)
        int width = 0;
        int height = 0;
    };
    // White text wrapped to `wrapWidth` pixels (0: no wrapping), aligned per
    // line by `horizontal` (0 left, 1 centre, 2 right).
    const RenderedText& text(const std::string& fontPath, int pixelSize, const std::string& content, int wrapWidth,
                             int horizontal);
    SDL_Texture* textureOf(const RenderedText& text);
    // A sprite's picture at its on-screen size and angle, made by SDL's
    // filtered scaling (and rotation) once the same picture was asked for
    // again in the same frame or the next, so steady sprites and repeated
    // copies blit unscaled while turning ones are drawn directly.
    // Null: draw it directly.
    struct PictureKey {
        const Texture2D* texels;
        uint64_t version;
        int rect[4];
        int width, height;
        int centidegrees;
        bool flipX, flipY;
        bool operator==(const PictureKey&) const = default;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
        // The picture's pixels too, which the painter blends itself: for small
        // ones (pattern copies are many, SDL's cost per blit outweighs their
        // pixels) and for large opaque ones (a row copy beats SDL's blend).
        PixelTarget::Stamp stamp;
        bool stampLater = false;  // a large picture's copy, still to be read or cut into runs
        std::vector<uint32_t> uncut;  // a stretched one's pixels until they are cut (then the stamp's)
        bool blendAsSdl = false;  // its see-through pixels mixed by SDL's arithmetic
    };
    // `warm`: the frame is covered, so the picture is made at once, within a
    // larger share, ready for the frames to come.
    const Picture* picture(const std::shared_ptr<Texture2D>& texels, const PictureKey& key, bool warm = false);
    // The picture as an SDL texture, for SDL to draw (made from its copy when it has none yet).
    SDL_Texture* textureOf(const Picture& picture);
    // Drops what was not used for a while; called once a frame.
    void endFrame();
    // Triangles handed to SDL since the last endFrame.
    uint64_t triangles = 0;
    uint64_t trianglesLastFrame = 0;

    // Working buffers of one kind of renderer, kept here so that drawing
    // allocates nothing once they have grown. One of each type `T` (default
    // constructible), shared by every renderer of that kind: a renderer
    // uses it within one draw call only.
    template <class T>
    T& scratch() {
        auto& slot = scratch_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Holder<T>>();
        return static_cast<Holder<T>&>(*slot).value;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value;
    };
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> scratch_;

    TTF_Font* font(const std::string& path, int pixelSize);

    struct TextureEntry {
        std::weak_ptr<Texture2D> source;
        SDL_Texture* texture = nullptr;
        std::vector<uint32_t> argb;  // its pixels, for the painter's own blits and the texture
        uint64_t version = 0;        // of the texels in `argb`
        uint64_t textureVersion = 0;  // of those in `texture`
        uint64_t lastUsed = 0;
    };
    struct TextEntry {
        RenderedText rendered;
        uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, std::string, int, int>, TextEntry> texts_;
    struct PictureHash {
        size_t operator()(const PictureKey& k) const;
    };
    std::unordered_map<PictureKey, Picture, PictureHash> pictures_;
    std::shared_ptr<Texture2D> dot_;
    uint64_t frame_ = 0;
    void readStamp(Picture& picture, int width, int height);
    TextureEntry* converted(const std::shared_ptr<Texture2D>& texels);
    void forget(RenderedText& text);
    friend class Painter;
    bool warming_ = false;  // the painter's frame is covered (see Painter::setWarming)
    bool stretch(const std::shared_ptr<Texture2D>& texels, const PictureKey& key, Picture& picture);
    int64_t madeThisFrame_ = 0;  // this frame's work, in pixels of pictures made (see the shares)
    bool fontErrorLogged_ = false;
};

class Painter : public ScreenPainter {
public:
    // `picture`: the ARGB8888 surface the software renderer draws into, which
    // flat-coloured polygons then fill directly (null: everything through SDL).
    Painter(SDL_Renderer* renderer, PainterResources& resources, int width, int height,
            SDL_Surface* picture = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    PainterResources& resources() { return resources_; }

    // While warming, nothing is drawn (an opaque cover hides it all this
    // frame) but what drawing would need is made: textures, texts, pictures.
    void setWarming(bool warming) { warming_ = resources_.warming_ = warming; }
    bool warming() const { return warming_; }

    // The world view: the camera's centre and its pixels per world unit.
    void setView(Vector2 center, float pixelsPerUnit);
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 worldToTarget(Vector2 world) const {
        return {width_ * 0.5f + (world.x - center_.x) * pixelsPerUnit_,
                height_ * 0.5f - (world.y - center_.y) * pixelsPerUnit_};
    }
    Vector2 screenToTarget(Vector2 screen) const { return {screen.x, height_ - screen.y}; }
    // The world rectangle in view.
    Rect worldView() const;

    void clear(Color color);

    // A sprite's texels over a quad given by its corners in target pixels,
    // in the order bottom-left, bottom-right, top-right, top-left of the
    // sprite (flips swap the texel corners).
    void drawSpriteQuad(const Sprite& sprite, const Vector2 corners[4], Color tint, bool flipX = false,
                        bool flipY = false);
    // Part of a sprite: `uvPart` is the normalised part of the sprite's rect
    // (origin bottom-left) shown over `target` (screen pixels).
    void drawSpritePart(const Sprite& sprite, const Rect& target, const Rect& uvPart, Color tint);
    // Triangles in target pixels; with `texels`, uv in 0..1 of the whole texture.
    // `blend` off writes the colours as they are (SDL then skips a
    // temporary surface per triangle).
    void drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                       const std::shared_ptr<Texture2D>& texels = nullptr, bool blend = true);
    // Upright rectangles of one texture, each tinted by its own colour
    // (particles); `part` is the shown part of the texture in 0..1, origin
    // top-left. Sampled at each pixel's centre, nearest texel.
    struct TintedRect {
        float x0, y0, x1, y1;  // target pixels
        SDL_Color colour;
    };
    void drawTintedRects(const std::vector<TintedRect>& rects, const std::shared_ptr<Texture2D>& texels,
                         const Rect& part);
    // Flat-coloured polygons in target pixels, in drawing order with
    // everything else; `blend` as above.
    void fillPolygons(const FlatPolygons& polygons, bool blend);

    // Screen-space drawing (origin bottom-left).
    void fillRect(const Rect& rect, Color color) override;
    void outlineRect(const Rect& rect, Color color, float thickness) override;
    void drawSprite(const Sprite& sprite, const Rect& rect, Color tint) override;
    void drawText(const std::string& text, const Rect& rect, int fontSize, Color color, TextAnchor alignment,
                  const Font* font = nullptr) override;

    static SDL_Color toSdl(Color color);
    // A picture's pixels (its copy, cut or not), null while only SDL has them.
    static const uint32_t* pixelsOf(const PainterResources::Picture& picture) {
        if (!picture.stamp.pixels.empty()) return picture.stamp.pixels.data();
        return picture.uncut.empty() ? nullptr : picture.uncut.data();
    }

    // Limits drawing to `rect` (screen pixels) within the clip in force,
    // until the matching popClip (lists clipped to their frame).
    void pushClip(const Rect& rect);
    void popClip();

    // ---- Turned copies of a pattern ----
    // Sprites each turned a whole number of degrees about its pivot at a
    // world position: the many copies a line pattern lays along its line
    // every frame. Each looks as drawSpriteQuad draws it, but copies whose
    // pictures the painter blends itself go to the picture in one batch,
    // and copies off the picture cost nothing.
    struct TurnedCopy {
        const Sprite* sprite;
        Vector2 position;  // world
        int degrees;       // -180..180, anticlockwise from +x
    };
    void drawTurnedCopies(const std::vector<TurnedCopy>& copies, Color tint);
    // The direction `degrees` (whole) turns +x to, as the copies use it.
    static Vector2 turnedAxis(int degrees);

private:
    // The picture's pixels, once SDL has drawn what it was given; empty
    // while SDL draws elsewhere (a texture target) or clips.
    PixelTarget pixels();
    // Blits `from` of an ARGB picture (`stride` pixels a row) over `to` of the
    // frame picture, nearest texel, tinted and blended; false when SDL must.
    bool blit(const uint32_t* source, int stride, const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint);

    SDL_Renderer* renderer_;
    SDL_Surface* picture_;
    PainterResources& resources_;
    int width_;
    int height_;
    Vector2 center_;
    float pixelsPerUnit_ = 128.0f;
    std::vector<SDL_Rect> clips_;
    bool warming_ = false;

    // ---- Turned copies of a pattern ----
    // Pictures found for turned copies stay found for this painter's frame.
    bool turnedFound_ = false;
};
