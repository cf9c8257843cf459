// Scene, template and data-asset files: read, checked as a whole, then built.
//
// Reading produces a description in which every component type and field
// value has been checked and every reference points at an id of the same
// file; building then turns a description into objects. A file that fails
// its check throws `AssetError` naming the file, object and field, and never
// half-builds anything.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

struct TypeInfo;
class GameObject;
class Transform;
class Scene;

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ComponentDescription {
    const TypeInfo* type = nullptr;
    Json fields = Json::object();
};

struct ObjectDescription {
    std::string label;  // path of names (or "#id") in its file, for messages
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Vector3> rotation;
    std::optional<Vector3> scale;
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
    std::shared_ptr<const struct TemplateAsset> prefab;  // set for template instances
    Json overrides = Json::object();                     // type name -> fields
};

struct FileDescription {
    std::string path;    // as given to the cache, for messages
    std::string folder;  // for "./" paths
    std::unordered_map<std::string, const ObjectDescription*> ids;
};

struct TemplateAsset {
    FileDescription file;
    ObjectDescription root;
};

struct SceneAsset {
    FileDescription file;
    std::string name;
    std::vector<ObjectDescription> objects;
};

// Data assets shared by reference (the level progress asset and the like):
// a JSON file {"type": "LevelsDATA", ...fields}.
class ScriptableObject : public Object {
public:
    ~ScriptableObject() override = default;
};

class AssetCache {
public:
    explicit AssetCache(std::string assetsDir);

    // `path` is relative to assets/ (or absolute); "./" paths are resolved
    // against `folder` first.
    std::string resolve(const std::string& path, const std::string& folder = "") const;
    // Parsed and checked once, then shared; thread-safe.
    std::shared_ptr<const TemplateAsset> loadTemplate(const std::string& path);
    std::shared_ptr<const SceneAsset> loadScene(const std::string& path);
    std::shared_ptr<ScriptableObject> loadData(const std::string& path);
    const std::string& assetsDir() const { return assetsDir_; }

private:
    std::string assetsDir_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateAsset>> templates_;
    std::unordered_map<std::string, std::shared_ptr<ScriptableObject>> data_;
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<ScriptableObject, T>>> {
    static const char* kind() { return "data asset"; }
    static std::shared_ptr<T> read(const Json& v, FieldContext& context) {
        if (v.is_null()) return {};
        if (!v.is_string()) throw FieldError("expected a data asset path, got " + describeJson(v));
        std::shared_ptr<ScriptableObject> loaded;
        try {
            loaded = context.assets().loadData(context.assetPath(v.get<std::string>()));
        } catch (const std::exception& error) {
            throw FieldError(error.what());
        }
        auto typed = std::dynamic_pointer_cast<T>(loaded);
        if (!typed) throw FieldError("data asset " + v.get<std::string>() + " has the wrong type");
        return typed;
    }
};

// Builds a copy of a template. With `position` the root is placed there in
// world space (and `rotation`, Euler degrees); without, it keeps the
// template's local placement. Awake runs before this returns.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Vector3 rotation, Transform* parent = nullptr);
// The copy's component of type T (the template reference names a component).
template <class T>
T* Instantiate(const Prefab& prefab, Vector3 position, Vector3 rotation, Transform* parent = nullptr) {
    return Instantiate(prefab, position, rotation, parent).template GetComponent<T>();
}

// A scene's objects built from a checked description, with every field set,
// but not yet in a scene: nothing has run, so dropping it changes nothing.
struct PreparedScene {
    std::vector<std::unique_ptr<GameObject>> roots;
};
// Throws AssetError (naming file, object and field) when a value fails.
PreparedScene prepareScene(const SceneAsset& asset);
// Puts the objects into `scene`; Awake and OnEnable run.
void placeScene(PreparedScene& prepared, Scene& scene);
// Both steps at once.
void buildScene(const SceneAsset& asset, Scene& scene);
