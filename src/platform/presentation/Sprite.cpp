/*
 * Turns sprite files and inline JSON descriptions into Sprite objects, each a rectangle on a
 * shared texture. Load goes through an asset cache when one is at hand, with readFile as its
 * loader. readFile wraps a plain picture whole; for a .json file it asks SpriteAtlas for a
 * ready-drawn sprite before it parses the text and hands it to FromJson. The field codec does the
 * same for descriptions written inside a field, and uses Load for paths. Errors about a
 * description start as FieldError, and readFile adds the file's path.
 */
#include "platform/presentation/Sprite.h"

#include <filesystem>
#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/presentation/SpriteAtlas.h"
#include "platform/presentation/VectorArt.h"

namespace fs = std::filesystem;

namespace {
// The dot is kept, so "Hero.PNG" gives ".png". The cast to unsigned char is needed because
// std::tolower is undefined for negative values, which bytes of a UTF-8 name can be.
std::string lowerExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// With folder "game/sprites" and assets "game", "./a.png" becomes "game/sprites/a.png", "ui/a.png"
// becomes "game/ui/a.png", and "/x/a.png" is returned as given. Normalising works on the text
// alone and does not touch the disk.
std::string resolveInside(const std::string& path, const std::string& folder, const std::string& assetsDir) {
    if (path.rfind("./", 0) == 0) return (fs::path(folder) / path.substr(2)).lexically_normal().string();
    if (!path.empty() && path.front() == '/') return path;
    return (fs::path(assetsDir) / path).lexically_normal().string();
}

// The texture must not be null. Its size is read before the pointer is moved into Create; after
// the move there would be nothing to ask.
std::shared_ptr<Sprite> wholeImage(std::shared_ptr<Texture2D> texture, Vector2 pivot, float pixelsPerUnit) {
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // size() divides by this value, so zero, a negative number or NaN is replaced by 100 here.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return sprite;
}

// A 200 x 100 texel sprite at 100 pixels a unit is 2 x 1 units; with the pivot at (0.5, 0) its box
// starts at (-1, 0).
Rect Sprite::bounds() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

std::shared_ptr<Sprite> Sprite::FromJson(const Json& description, const std::string& folder,
                                         const std::string& assetsDir, const std::string& name) {
    if (!description.is_object())
        throw FieldError("expected a sprite description object, got " + describeJson(description));
    std::shared_ptr<Sprite> sprite;
    if (description.contains("image")) {
        RecordReader record(description);
        std::string image;
        record.require("image", image);
        float pixelsPerUnit = record.get("pixelsPerUnit", 100.0f);
        if (pixelsPerUnit <= 0) throw FieldError("'pixelsPerUnit': expected a positive number");
        Vector2 pivot = record.get("pivot", Vector2{0.5f, 0.5f});
        // Stays empty when no "rect" is given, which is how the code below tells a cut-out from
        // the whole image.
        std::vector<float> r;
        if (const Json* given = record.take("rect")) {
            try {
                r = readNumbers(*given, 4, 4, "[x, y, width, height]");
            } catch (const FieldError& error) {
                throw FieldError(std::string("'rect': ") + error.what());
            }
        }
        // Runs once the last field has been taken and before the image is opened, so a faulty
        // description is reported without decoding a picture.
        try {
            record.finish();
        } catch (const FieldError& error) {
            throw FieldError(std::string(error.what()) + " for an image sprite");
        }
        auto texture = Texture2D::LoadFile(resolveInside(image, folder, assetsDir));
        Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        if (!r.empty()) {
            rect = {r[0], r[1], r[2], r[3]};
            // Touching the edge is allowed: in a 64 texel wide image, x 32 with width 32 ends at
            // 64 and passes, while x 33 ends at 65 and throws.
            if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture->width() ||
                rect.yMax() > texture->height())
                throw FieldError("'rect': must lie inside the image");
        }
        sprite = Create(std::move(texture), rect, pivot, pixelsPerUnit);
    } else {
        // Without an "image" key the description is drawn as shapes, and the drawing supplies its
        // own pivot and scale.
        VectorArt art = rasteriseShapes(description);
        sprite = wholeImage(std::move(art.texels), art.pivot, art.pixelsPerUnit);
    }
    sprite->setName(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, const std::string& assetsDir) {
    std::string root = assetsDir;
    // An empty folder means the running engine's assets, or "assets" under the working directory
    // when no engine exists.
    if (root.empty()) root = Engine::exists() ? Engine::current().assetsDir() : std::string("assets");
    auto load = [&] { return readFile(path, root); };
    // Shared while anything holds them: the check of a scene file and its
    // build read the same sprite.
    if (!Engine::exists()) return load();
    // The key is the absolute, normalised path, so "a/../b.json" and "b.json" share one sprite.
    return Engine::current().assets().shared<Sprite>(fs::absolute(path).lexically_normal().string(), load);
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, AssetCache& cache) {
    return cache.shared<Sprite>(fs::absolute(path).lexically_normal().string(),
                                [&] { return readFile(path, cache.assetsDir()); });
}

std::shared_ptr<Sprite> Sprite::readFile(const std::string& path, const std::string& assetsDir) {
    std::string name = fs::path(path).stem().string();
    if (lowerExtension(path) != ".json") {
        std::shared_ptr<Sprite> sprite = wholeImage(Texture2D::LoadFile(path), {0.5f, 0.5f}, 100.0f);
        sprite->setName(name);
        return sprite;
    }
    std::string text = readDataText(path);
    // The key comes from the exact text, so a hit saves both parsing and drawing. Naming the
    // result affects no one else, because find() makes a new Sprite for each call and shares only
    // the texture.
    if (std::shared_ptr<Sprite> drawn = SpriteAtlas::find(SpriteAtlas::fileKey(text), assetsDir)) {
        drawn->setName(name);
        return drawn;
    }
    Json description = parseDataText(text, path);
    try {
        return FromJson(description, fs::path(path).parent_path().string(), assetsDir, name);
    } catch (const DataError&) {
        // Must stay ahead of the general handler, which would put the description's path on an
        // error about the image.
        throw;  // an image it names: that file is the one to blame
    } catch (const std::exception& error) {
        throw DataError({path}, error.what());
    }
}

// A JSON null means no sprite and gives an empty pointer.
std::shared_ptr<Sprite> FieldCodec<std::shared_ptr<Sprite>>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    try {
        if (v.is_object()) {
            // Shared like a sprite file, so the check and the build draw it once.
            std::string folder = context.assetPath("./");
            AssetCache& cache = context.assets();
            std::string text = v.dump();
            // The folder is part of the key because the same text with a "./" image names
            // different files in different folders. The "inline|" prefix keeps these keys apart
            // from the plain paths Load uses.
            return cache.shared<Sprite>("inline|" + folder + "|" + text, [&] {
                if (auto drawn = SpriteAtlas::find(SpriteAtlas::inlineKey(text), cache.assetsDir())) return drawn;
                return Sprite::FromJson(v, folder, cache.assetsDir());
            });
        }
        if (!v.is_string()) throw FieldError("expected a sprite path or description, got " + describeJson(v));
        return Sprite::Load(context.assetPath(v.get<std::string>()), context.assets());
    } catch (const FieldError&) {
        throw;
    } catch (const std::exception& error) {
        // Only errors that are not yet field errors get the prefix; a FieldError passes through
        // the handler above unchanged.
        throw FieldError(std::string("sprite: ") + error.what());
    }
}

void dumpValue(const std::shared_ptr<Sprite>& sprite, Json& out) {
    if (sprite) out = sprite->name();
    else out = nullptr;
}
