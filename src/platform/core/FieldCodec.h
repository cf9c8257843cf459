// How designer field values are read from scene JSON.
//
// `FieldCodec<T>` turns one JSON value into a T, or throws `FieldError` with
// a message that says what was expected. The same read runs twice: once in
// checking mode while a file is verified (references are only checked, not
// resolved), then for real while the objects are built. Other libraries add
// specialisations for their own value types (sprites, clips, curves).
// Checking also runs on the background thread of an asynchronous scene
// load: a codec may read files and the project settings then, but must not
// touch objects, scenes or other state of the main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

using Json = nlohmann::json;

class GameObject;
class Transform;
class AssetCache;
struct TemplateAsset;
struct TypeInfo;

class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual bool checking() const = 0;
    // Checking: throws FieldError for an unknown id and returns nullptr.
    // Building: returns the object built for that id.
    virtual GameObject* object(const std::string& id) = 0;
    // Checking only: throws unless the object with `id` declares a component
    // of that type (or, for a template instance, its template root does).
    virtual void checkComponent(const std::string& id, const std::string& typeName) = 0;
    // Checking only: throws unless the object with `id` holds a component
    // that `accepts` takes (the one named by `typeName` when given), so a
    // reference of the wrong kind fails the check, not the build.
    using TypeTest = bool (*)(const TypeInfo&);
    virtual void checkTarget(const std::string& /*id*/, const std::string& /*typeName*/, TypeTest /*accepts*/,
                             const std::string& /*wanted*/) {}
    // Asset paths are relative to assets/, or to the naming file's folder
    // when they start with "./".
    virtual std::string assetPath(const std::string& path) const = 0;
    virtual AssetCache& assets() = 0;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// Enum names for scene files: specialise with a `values` array of
// {name, value} pairs.
template <class E>
struct EnumNames;

template <class T, class Enable = void>
struct FieldCodec;

std::string describeJson(const Json& value);

template <>
struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static bool read(const Json& v, FieldContext&) {
        if (!v.is_boolean()) throw FieldError("expected a bool, got " + describeJson(v));
        return v.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static const char* kind() { return "int"; }
    static int read(const Json& v, FieldContext&) {
        if (!v.is_number_integer()) throw FieldError("expected an int, got " + describeJson(v));
        return v.get<int>();
    }
};

template <>
struct FieldCodec<float> {
    static const char* kind() { return "float"; }
    static float read(const Json& v, FieldContext&) {
        if (!v.is_number()) throw FieldError("expected a number, got " + describeJson(v));
        return v.get<float>();
    }
};

template <>
struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static std::string read(const Json& v, FieldContext&) {
        if (!v.is_string()) throw FieldError("expected a string, got " + describeJson(v));
        return v.get<std::string>();
    }
};

std::vector<float> readNumbers(const Json& v, size_t minimum, size_t maximum, const char* what);

template <>
struct FieldCodec<Vector2> {
    static const char* kind() { return "2D vector"; }
    static Vector2 read(const Json& v, FieldContext&) {
        auto n = readNumbers(v, 2, 2, "a list of 2 numbers");
        return {n[0], n[1]};
    }
};

template <>
struct FieldCodec<Vector3> {
    static const char* kind() { return "3D vector"; }
    static Vector3 read(const Json& v, FieldContext&) {
        auto n = readNumbers(v, 2, 3, "a list of 2 or 3 numbers");
        return {n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
    }
};

Color parseColor(const Json& v);

template <>
struct FieldCodec<Color> {
    static const char* kind() { return "colour"; }
    static Color read(const Json& v, FieldContext&) { return parseColor(v); }
};

// A set of layers, written in scene files as a list of layer names.
struct LayerMask {
    uint32_t value = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static LayerMask GetMask(std::initializer_list<std::string> names);
    static constexpr LayerMask everything() { return {0xffffffffu}; }
};

template <>
struct FieldCodec<LayerMask> {
    static const char* kind() { return "layer mask"; }
    static LayerMask read(const Json& v, FieldContext&);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* kind() { return "enum"; }
    static E read(const Json& v, FieldContext&) {
        if (v.is_string()) {
            for (const auto& [name, value] : EnumNames<E>::values) {
                if (v.get<std::string>() == name) return value;
            }
        }
        std::string expected;
        for (const auto& entry : EnumNames<E>::values) expected += (expected.empty() ? "" : ", ") + std::string(entry.first);
        throw FieldError("expected one of " + expected + ", got " + describeJson(v));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* kind() { return "list"; }
    static std::vector<T> read(const Json& v, FieldContext& context) {
        if (!v.is_array()) throw FieldError("expected a list, got " + describeJson(v));
        std::vector<T> items;
        items.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                items.push_back(FieldCodec<T>::read(v[i], context));
            } catch (const FieldError& error) {
                throw FieldError("item " + std::to_string(i) + ": " + error.what());
            }
        }
        return items;
    }
};

// "#id" or "#id/Type".
struct ReferenceText {
    std::string id;
    std::string component;
    static ReferenceText parse(const Json& v);
};

Object* findComponentByTypeName(GameObject& object, const std::string& typeName);

template <class T>
struct FieldCodec<Ref<T>> {
    static const char* kind() { return "reference"; }
    static Ref<T> read(const Json& v, FieldContext& context) {
        if (v.is_null()) return {};
        ReferenceText reference = ReferenceText::parse(v);
        if (context.checking()) {
            context.object(reference.id);
            if (!reference.component.empty()) context.checkComponent(reference.id, reference.component);
            if constexpr (!std::is_same_v<T, GameObject> && !std::is_same_v<T, Transform>)
                context.checkTarget(reference.id, reference.component, &accepts, readableTypeName(typeid(T)));
            return {};
        }
        GameObject* object = context.object(reference.id);
        return resolve(*object, reference);
    }

    static bool accepts(const TypeInfo& type);
    static Ref<T> resolve(GameObject& object, const ReferenceText& reference);
};

// Reads a record (a JSON object) field by field, rejecting unknown keys:
//   RecordReader record(json, context);
//   record.field("pointA", preset.pointA);
//   record.finish();
class RecordReader {
public:
    RecordReader(const Json& value, FieldContext& context);
    template <class T>
    void field(const std::string& name, T& out) {
        seen_.push_back(name);
        auto found = value_.find(name);
        if (found == value_.end()) return;
        try {
            T decoded = FieldCodec<T>::read(*found, context_);
            if (!context_.checking()) out = std::move(decoded);
        } catch (const FieldError& error) {
            throw FieldError("'" + name + "': " + error.what());
        }
    }
    void finish() const;

private:
    const Json& value_;
    FieldContext& context_;
    std::vector<std::string> seen_;
};

// A template reference: the parsed, checked template file, shared by all
// fields that name it.
struct Prefab {
    std::shared_ptr<const TemplateAsset> asset;
    explicit operator bool() const { return static_cast<bool>(asset); }
};

template <>
struct FieldCodec<Prefab> {
    static const char* kind() { return "template"; }
    static Prefab read(const Json& v, FieldContext& context);
};
