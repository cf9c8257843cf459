// Designer field types and how their values are read from data files and
// written to state dumps.
//
// Component headers include this file for the types their fields use
// (`LayerMask`, `EnumNames`, `Prefab`, references); it only forward-declares
// the JSON value type, so a gameplay file compiles without the JSON library.
// The parsing itself lives in FieldCodec.cpp and the readers, which include
// platform/core/DataFile.h.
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

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/DataError.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

using Json = nlohmann::json;

class GameObject;
class Transform;
class AssetCache;
struct TemplateAsset;
struct TypeInfo;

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

// Values of files that hold no objects and name no assets (input scripts,
// project settings, controllers): a reference or an asset path is an error.
FieldContext& plainValues();

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// Enum names for data files and dumps: specialise with a `values` array of
// {name, value} pairs.
template <class E>
struct EnumNames;

template <class T, class Enable = void>
struct FieldCodec;

// Short text of a value for messages ("[1, 2]", "\"fast\"").
std::string describeJson(const Json& value);

// Every number of every data file goes through here: the one place for
// checks on numbers.
float readNumber(const Json& v);
std::vector<float> readNumbers(const Json& v, size_t minimum, size_t maximum, const char* what);
Color parseColor(const Json& v);

// The few questions the templates below ask of a JSON value, answered out of
// line so this header needs no JSON library.
bool isNull(const Json& v);
size_t listSize(const Json& v);  // throws FieldError unless a list
const Json& listItem(const Json& v, size_t index);
const Json* findKey(const Json& record, const std::string& key);
std::string readText(const Json& v);
// Index of the name `v` holds in `names`; throws FieldError listing them.
size_t readEnumIndex(const Json& v, const std::vector<const char*>& names);

template <>
struct FieldCodec<bool> {
    static const char* kind() { return "bool"; }
    static bool read(const Json& v, FieldContext&);
};

template <>
struct FieldCodec<int> {
    static const char* kind() { return "int"; }
    static int read(const Json& v, FieldContext&);
};

template <>
struct FieldCodec<float> {
    static const char* kind() { return "float"; }
    static float read(const Json& v, FieldContext&) { return readNumber(v); }
};

template <>
struct FieldCodec<std::string> {
    static const char* kind() { return "string"; }
    static std::string read(const Json& v, FieldContext&) { return readText(v); }
};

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
        std::vector<const char*> names;
        for (const auto& entry : EnumNames<E>::values) names.push_back(entry.first);
        return EnumNames<E>::values[readEnumIndex(v, names)].second;
    }
    static const char* name(E value) {
        for (const auto& [name, known] : EnumNames<E>::values) {
            if (known == value) return name;
        }
        return "";
    }
};

// Each item through its own codec; for codecs of lists that add a check.
template <class T>
std::vector<T> readListOf(const Json& v, FieldContext& context) {
    size_t count = listSize(v);
    std::vector<T> items;
    items.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        try {
            items.push_back(FieldCodec<T>::read(listItem(v, i), context));
        } catch (const FieldError& error) {
            throw FieldError("item " + std::to_string(i) + ": " + error.what());
        }
    }
    return items;
}

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* kind() { return "list"; }
    static std::vector<T> read(const Json& v, FieldContext& context) { return readListOf<T>(v, context); }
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
        if (isNull(v)) return {};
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

// The core record reader: reads a record (a JSON object) field by field
// through the codecs above and rejects keys nobody asked for. Every data
// reader builds on it, so a check added here holds for every file.
//   RecordReader record(json, context);
//   record.field("pointA", preset.pointA);      // optional: keeps the default
//   record.require("t", event.t);               // must be there
//   record.finish();                            // no unknown keys
class RecordReader {
public:
    RecordReader(const Json& value, FieldContext& context);
    // A record of plain values (no references, no asset paths).
    explicit RecordReader(const Json& value) : RecordReader(value, plainValues()) {}

    template <class T>
    bool field(const std::string& name, T& out) {
        const Json* found = take(name);
        if (!found) return false;
        try {
            T decoded = FieldCodec<T>::read(*found, context_);
            if (!context_.checking()) out = std::move(decoded);
        } catch (const FieldError& error) {
            throw FieldError("'" + name + "': " + error.what());
        }
        return true;
    }
    template <class T>
    void require(const std::string& name, T& out) {
        if (!field(name, out)) throw FieldError("needs '" + name + "'");
    }
    // The field's value, or `fallback` when it is left out.
    template <class T>
    T get(const std::string& name, T fallback) {
        field(name, fallback);
        return fallback;
    }
    bool has(const std::string& name) const { return findKey(value_, name) != nullptr; }
    // The raw value of a key read by hand (nested lists, keyed records), or
    // null when left out; the key counts as known.
    const Json* take(const std::string& name);
    // Throws FieldError for the first key no one asked for.
    void finish() const;
    FieldContext& context() { return context_; }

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

// State dumps: `dumpValue(value, out)` writes a field's current value into
// `out` (enums by name, references as the target's path, templates as
// their file). Types without an overload are left out of dumps.
void dumpValue(bool value, Json& out);
void dumpValue(int value, Json& out);
void dumpValue(float value, Json& out);
void dumpValue(const std::string& value, Json& out);
void dumpValue(Vector2 value, Json& out);
void dumpValue(Vector3 value, Json& out);
void dumpValue(Color value, Json& out);
void dumpValue(LayerMask value, Json& out);
void dumpValue(const Prefab& value, Json& out);
// The path of an object ("Rope 1/Chain(Clone)") or of a component
// ("Player/PlayerController"); null for none.
void dumpTarget(const Object* target, Json& out);
// Makes `out` an empty list; appends a null item to it and returns it.
void dumpList(Json& out);
Json& dumpItem(Json& out);

template <class E>
requires std::is_enum_v<E>
void dumpValue(E value, Json& out) { dumpValue(std::string(FieldCodec<E>::name(value)), out); }

template <class T>
void dumpValue(const Ref<T>& value, Json& out) {
    T* target = value.get();
    if constexpr (std::is_base_of_v<Object, T>) {
        dumpTarget(target, out);
    } else {
        dumpTarget(dynamic_cast<const Object*>(target), out);
    }
}

template <class T>
requires std::is_base_of_v<Object, T>
void dumpValue(const T* target, Json& out) { dumpTarget(target, out); }

template <class T>
concept Dumpable = requires(const T& value, Json& out) {
    dumpValue(value, out);
};

template <class T>
requires Dumpable<T>
void dumpValue(const std::vector<T>& values, Json& out) {
    dumpList(out);
    for (const T& value : values) dumpValue(value, dumpItem(out));
}
