// The drawing side of the presentation module (run-time internal): one
// texture per Texture2D and per rendered text, and the calls that hand
// sprites, texts, rectangles, line strips and particles to SDL's renderer:
// upright sprites and texts as copies, everything else as vertex arrays.
// The renderer samples turned and scaled sprites itself (linear filtering;
// SDL's software renderer, headless, filters copies only), on the GPU in a
// window; nothing is drawn pixel by pixel here.
//
// Two coordinate spaces meet here: "target" pixels (SDL's, origin top-left,
// the screen's logical pixels, which SDL's render scale takes to the
// device's) and the run time's screen pixels (origin bottom-left) or world
// units, mapped through the current camera view.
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
#include "platform/presentation/Rect.h"
#include "platform/presentation/ScreenPainter.h"
#include "platform/presentation/Texture2D.h"

class Sprite;

// Triangles in target pixels, ready for SDL_RenderGeometry.
struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    // Two triangles over four corners given in order round the quad.
    void addQuad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d);
    // A fan from the first of `count` corners, one colour, no texture.
    void addFan(const Vector2* corners, int count, SDL_Color colour);
};

// What the renderer holds for drawing: textures, fonts, rendered texts.
class PainterResources {
public:
    explicit PainterResources(SDL_Renderer* renderer);
    ~PainterResources();
    PainterResources(const PainterResources&) = delete;
    PainterResources& operator=(const PainterResources&) = delete;

    // The texture for these texels, uploaded again when they changed.
    SDL_Texture* texture(const std::shared_ptr<Texture2D>& texels);
    // A soft round dot for particles.
    const std::shared_ptr<Texture2D>& dot() const { return dot_; }

    struct RenderedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    // White text wrapped to `wrapWidth` pixels (0: no wrapping), aligned per
    // line by `horizontal` (0 left, 1 centre, 2 right).
    const RenderedText& text(const std::string& fontPath, int pixelSize, const std::string& content, int wrapWidth,
                             int horizontal);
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
    struct TextureEntry {
        std::weak_ptr<Texture2D> source;
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct TextEntry {
        RenderedText rendered;
        uint64_t lastUsed = 0;
    };

    TTF_Font* font(const std::string& path, int pixelSize);
    void dropUnusedTextures();

    SDL_Renderer* renderer_;
    std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> scratch_;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Content, pixel size, wrap width, alignment, font path. Looked up by
    // references (std::less<>), so the frames that draw a kept text copy no strings.
    std::map<std::tuple<std::string, int, int, int, std::string>, TextEntry, std::less<>> texts_;
    std::shared_ptr<Texture2D> dot_;
    uint64_t frame_ = 0;
    bool fontErrorLogged_ = false;
};

class Painter : public ScreenPainter {
public:
    Painter(SDL_Renderer* renderer, PainterResources& resources, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    PainterResources& resources() { return resources_; }

    // The world view: the camera's centre, its pixels per world unit and
    // the screen point (origin bottom-left) the centre is drawn at.
    void setView(Vector2 center, float pixelsPerUnit, Vector2 screenPoint);
    void setView(Vector2 center, float pixelsPerUnit) {
        setView(center, pixelsPerUnit, {width_ * 0.5f, height_ * 0.5f});
    }
    // Device pixels per target pixel: texts are rendered at the device's
    // resolution so that they stay sharp on a large screen.
    void setDeviceScale(float scale) { deviceScale_ = scale > 0 ? scale : 1.0f; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vector2 worldToTarget(Vector2 world) const {
        return {anchor_.x + (world.x - center_.x) * pixelsPerUnit_, anchor_.y - (world.y - center_.y) * pixelsPerUnit_};
    }
    Vector2 screenToTarget(Vector2 screen) const { return {screen.x, height_ - screen.y}; }
    // The world rectangle in view.
    Rect worldView() const;

    // The whole picture in one colour, opaque.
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
    // `blend` off writes the colours as they are.
    void drawTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                       const std::shared_ptr<Texture2D>& texels = nullptr, bool blend = true);
    void drawGeometry(const Geometry& geometry, const std::shared_ptr<Texture2D>& texels = nullptr, bool blend = true) {
        drawTriangles(geometry.vertices, geometry.indices, texels, blend);
    }
    // Upright rectangles of one texture, each tinted by its own colour
    // (particles); `part` is the shown part of the texture in 0..1, origin top-left.
    struct TintedRect {
        float x0, y0, x1, y1;  // target pixels
        SDL_Color colour;
    };
    void drawTintedRects(const std::vector<TintedRect>& rects, const std::shared_ptr<Texture2D>& texels,
                         const Rect& part);

    // Screen-space drawing (origin bottom-left).
    void fillRect(const Rect& rect, Color color) override;
    void outlineRect(const Rect& rect, Color color, float thickness) override;
    void drawSprite(const Sprite& sprite, const Rect& rect, Color tint) override;
    void drawText(const std::string& text, const Rect& rect, int fontSize, Color color, TextAnchor alignment,
                  const Font* font = nullptr) override;

    static SDL_Color toSdl(Color color);

    // Limits drawing to `rect` (screen pixels) within the clip in force,
    // until the matching popClip (lists clipped to their frame).
    void pushClip(const Rect& rect);
    void popClip();

    // Copies of sprites turned to a direction about their pivots at world
    // positions: the many copies a line pattern lays along its line every
    // frame. Consecutive copies of one texture go to SDL as one vertex array;
    // copies off the picture are left out.
    struct TurnedCopy {
        const Sprite* sprite;
        Vector2 position;   // world
        Vector2 direction;  // unit, the sprite's +x
    };
    void drawTurnedCopies(const std::vector<TurnedCopy>& copies, Color tint);

private:
    // The sprite's texel rectangle as uv corners: left, right, top, bottom.
    struct SpriteUv {
        float left, right, top, bottom;
    };
    static bool spriteUv(const Sprite& sprite, SpriteUv& uv);
    // Draws an upright sprite as a copy; false when it is turned.
    bool copyUpright(const Sprite& sprite, const Vector2 corners[4], Color tint, bool flipX, bool flipY);

    SDL_Renderer* renderer_;
    PainterResources& resources_;
    int width_;
    int height_;
    Vector2 center_;
    Vector2 anchor_;  // target pixels of center_
    float pixelsPerUnit_ = 128.0f;
    float deviceScale_ = 1.0f;
    std::vector<SDL_Rect> clips_;
};
