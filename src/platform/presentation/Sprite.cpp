#include "platform/presentation/Sprite.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/presentation/VectorArt.h"

namespace fs = std::filesystem;

namespace {
// Loaded sprite files, shared while anything holds them. The check of a
// scene file and its build read the same sprite; the check may run on the
// background thread of an asynchronous load.
std::mutex cacheMutex;
std::unordered_map<std::string, std::weak_ptr<Sprite>> cache;

std::string lowerExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

std::string resolveInside(const std::string& path, const std::string& folder, const std::string& assetsDir) {
    if (path.rfind("./", 0) == 0) return (fs::path(folder) / path.substr(2)).lexically_normal().string();
    if (!path.empty() && path.front() == '/') return path;
    return (fs::path(assetsDir) / path).lexically_normal().string();
}

std::shared_ptr<Sprite> wholeImage(std::shared_ptr<Texture2D> texture, Vector2 pivot, float pixelsPerUnit) {
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit);
}

Vector2 readPair(const Json& j, const char* key) {
    if (!j[key].is_array() || j[key].size() != 2 || !j[key][0].is_number() || !j[key][1].is_number())
        throw std::runtime_error(std::string("'") + key + "': expected [x, y]");
    return {j[key][0].get<float>(), j[key][1].get<float>()};
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return sprite;
}

Rect Sprite::bounds() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

std::shared_ptr<Sprite> Sprite::FromJson(const Json& description, const std::string& folder,
                                         const std::string& assetsDir, const std::string& name) {
    if (!description.is_object()) throw std::runtime_error("expected a sprite description object");
    std::shared_ptr<Sprite> sprite;
    if (description.contains("image")) {
        for (auto& [key, unused] : description.items()) {
            if (key != "image" && key != "pixelsPerUnit" && key != "pivot" && key != "rect")
                throw std::runtime_error("unknown key '" + key + "' for an image sprite");
        }
        if (!description["image"].is_string()) throw std::runtime_error("'image': expected a path");
        auto texture = Texture2D::LoadFile(resolveInside(description["image"].get<std::string>(), folder, assetsDir));
        float pixelsPerUnit = 100.0f;
        if (description.contains("pixelsPerUnit")) {
            if (!description["pixelsPerUnit"].is_number() || description["pixelsPerUnit"].get<float>() <= 0)
                throw std::runtime_error("'pixelsPerUnit': expected a positive number");
            pixelsPerUnit = description["pixelsPerUnit"].get<float>();
        }
        Vector2 pivot = description.contains("pivot") ? readPair(description, "pivot") : Vector2{0.5f, 0.5f};
        Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        if (description.contains("rect")) {
            const Json& r = description["rect"];
            if (!r.is_array() || r.size() != 4) throw std::runtime_error("'rect': expected [x, y, width, height]");
            for (const auto& n : r) {
                if (!n.is_number()) throw std::runtime_error("'rect': expected [x, y, width, height]");
            }
            rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > texture->width() ||
                rect.yMax() > texture->height())
                throw std::runtime_error("'rect': must lie inside the image");
        }
        sprite = Create(std::move(texture), rect, pivot, pixelsPerUnit);
    } else {
        VectorArt art = rasteriseShapes(description);
        sprite = wholeImage(std::move(art.texels), art.pivot, art.pixelsPerUnit);
    }
    sprite->setName(name);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, const std::string& assetsDir) {
    std::string key = fs::absolute(path).lexically_normal().string();
    {
        std::lock_guard lock(cacheMutex);
        auto found = cache.find(key);
        if (found != cache.end()) {
            if (auto alive = found->second.lock()) return alive;
        }
    }
    std::string name = fs::path(path).stem().string();
    std::shared_ptr<Sprite> sprite;
    std::string extension = lowerExtension(path);
    try {
        if (extension == ".json") {
            std::ifstream in(path);
            if (!in) throw std::runtime_error("cannot be read");
            Json description = Json::parse(in, nullptr, false);
            if (description.is_discarded()) throw std::runtime_error("malformed JSON");
            std::string root = assetsDir;
            if (root.empty()) root = Engine::exists() ? Engine::current().assetsDir() : std::string("assets");
            sprite = FromJson(description, fs::path(path).parent_path().string(), root, name);
        } else {
            sprite = wholeImage(Texture2D::LoadFile(path), {0.5f, 0.5f}, 100.0f);
            sprite->setName(name);
        }
    } catch (const std::exception& error) {
        std::string text = error.what();
        // Texture errors already name their file.
        if (text.rfind(path, 0) == 0) throw std::runtime_error(text);
        throw std::runtime_error(path + ": " + text);
    }
    std::lock_guard lock(cacheMutex);
    cache[key] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> FieldCodec<std::shared_ptr<Sprite>>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    try {
        if (v.is_object()) {
            std::string folder = context.assetPath("./");
            return Sprite::FromJson(v, folder, context.assets().assetsDir());
        }
        if (!v.is_string()) throw FieldError("expected a sprite path or description, got " + describeJson(v));
        return Sprite::Load(context.assetPath(v.get<std::string>()), context.assets().assetsDir());
    } catch (const FieldError&) {
        throw;
    } catch (const std::exception& error) {
        throw FieldError(std::string("sprite: ") + error.what());
    }
}
