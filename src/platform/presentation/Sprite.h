// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit
// scale, drawn by SpriteRenderer in the world and by Image on a canvas.
//
// Sprite files (asset paths in scene files):
//   *.png, *.jpg   the whole image, pivot at the centre, 100 pixels a unit
//   *.json         a sprite description (assets/sprites/README.md): vector
//                  shapes (polygons, circles, rounded boxes, lines) with fill
//                  colours and outlines, or an image with its own pivot and
//                  pixels per unit
#pragma once

#include <memory>
#include <string>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/presentation/Rect.h"
#include "platform/presentation/Texture2D.h"

class Sprite {
public:
    // `rect` in texels (origin bottom-left), `pivot` normalised within it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
    // Loads a sprite file (see above), sharing what was loaded before (in
    // the running engine's asset cache, or in `cache`); throws DataError
    // naming the file and what is wrong. Paths inside a description resolve
    // against the assets folder (`assetsDir`, empty: the running engine's)
    // or, with "./", against the description's folder.
    static std::shared_ptr<Sprite> Load(const std::string& path, const std::string& assetsDir = "");
    static std::shared_ptr<Sprite> Load(const std::string& path, AssetCache& cache);
    // Reads a sprite description from JSON; `folder` resolves "./" paths.
    // Throws FieldError for a bad description, DataError for an image file.
    static std::shared_ptr<Sprite> FromJson(const Json& description, const std::string& folder,
                                            const std::string& assetsDir, const std::string& name = "");

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector2 size() const { return rect_.size() / pixelsPerUnit_; }
    // The box the sprite covers in its object's space, around the pivot.
    Rect bounds() const;
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    static std::shared_ptr<Sprite> readFile(const std::string& path, const std::string& assetsDir);

    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    std::string name_;
};

// Dumps name a sprite by its file's name.
void dumpValue(const std::shared_ptr<Sprite>& sprite, Json& out);

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static const char* kind() { return "sprite"; }
    static std::shared_ptr<Sprite> read(const Json& v, FieldContext& context);
};
