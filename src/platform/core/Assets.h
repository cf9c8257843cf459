// Scene, template and data-asset files: read, checked as a whole, then built.
//
// Reading produces a description in which every component type and field
// value has been checked and every reference points at an id of the same
// file; building then turns a description into objects. A file that fails
// its check throws `AssetError` (the data-file error, DataError) naming the
// file, object and field, and never half-builds anything.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/DataError.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

struct TypeInfo;
class GameObject;
class Transform;
class Scene;

// Scene, template and data-asset files fail with the one data-file error.
using AssetError = DataError;

// The checked descriptions of files (platform/core/AssetDescriptions.h).
struct TemplateAsset;
struct SceneAsset;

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

    // Other files loaded once and shared while anything holds them
    // (sprites): `load` runs when nothing alive is cached under `key`.
    // A file being read keeps what its check loaded (see HeldByFile), so
    // building it later finds them here instead of loading them again.
    template <class T, class Load>
    std::shared_ptr<T> shared(const std::string& key, Load load) {
        const std::string slot = std::string(typeid(T).name()) + "|" + key;
        if (auto found = findShared(slot)) return std::static_pointer_cast<T>(held(found));
        // Loaded outside the lock: a load may read other shared files.
        std::shared_ptr<T> loaded = load();
        return std::static_pointer_cast<T>(held(keepShared(slot, loaded)));
    }

    // While alive on a thread, every shared file found or loaded there goes
    // into `into` (the checked description of the file being read): the
    // background check of a stage draws its vector sprites, and the build on
    // the main thread must not draw them a second time.
    class HeldByFile {
    public:
        explicit HeldByFile(std::vector<std::shared_ptr<void>>& into);
        ~HeldByFile();
        HeldByFile(const HeldByFile&) = delete;
        HeldByFile& operator=(const HeldByFile&) = delete;

    private:
        std::vector<std::shared_ptr<void>>* previous_;
    };

private:
    static std::shared_ptr<void> held(std::shared_ptr<void> found);
    std::shared_ptr<void> findShared(const std::string& slot);
    // The first copy kept wins, so every user shares one.
    std::shared_ptr<void> keepShared(const std::string& slot, std::shared_ptr<void> loaded);

    std::string assetsDir_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateAsset>> templates_;
    std::unordered_map<std::string, std::shared_ptr<ScriptableObject>> data_;
    std::unordered_map<std::string, std::weak_ptr<void>> shared_;
};

// A data-asset field: the shared asset a path names, or null for none.
std::shared_ptr<ScriptableObject> readDataAsset(const Json& v, FieldContext& context);

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<ScriptableObject, T>>> {
    static const char* kind() { return "data asset"; }
    static std::shared_ptr<T> read(const Json& v, FieldContext& context) {
        std::shared_ptr<ScriptableObject> loaded = readDataAsset(v, context);
        if (!loaded) return {};
        auto typed = std::dynamic_pointer_cast<T>(loaded);
        if (!typed) throw FieldError("data asset " + readText(v) + " has the wrong type");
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
