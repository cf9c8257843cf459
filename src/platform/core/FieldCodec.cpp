/*
 * Turns JSON values into typed field values and writes such values back out as JSON for dumps.
 * Reading goes from RecordReader, which looks up a key and notes it as asked for, to the codec of
 * the field's type, which tests the JSON before converting it. Bad input throws FieldError, and
 * the outer readers catch that to put the field name or item number in front. Layer names depend
 * on the settings of the current engine, so a mask can decode differently once an engine exists.
 */
#include "platform/core/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/AssetDescriptions.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

std::string describeJson(const Json& value) {
    std::string text = value.dump();
    // A longer text becomes 37 bytes plus three dots, so the result never exceeds 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

float readNumber(const Json& v) {
    if (!v.is_number()) throw FieldError("expected a number, got " + describeJson(v));
    // A number past the float range would arrive as infinity.
    double value = v.get<double>();
    // Written as a negated "in range" test so that NaN, for which each comparison is false, is
    // rejected too.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw FieldError("expected a finite number, got " + describeJson(v));
    return static_cast<float>(value);
}

// Both bounds are inclusive. A bad item is reported with the whole list, since `what` describes
// the list and not the item.
std::vector<float> readNumbers(const Json& v, size_t minimum, size_t maximum, const char* what) {
    if (!v.is_array() || v.size() < minimum || v.size() > maximum)
        throw FieldError(std::string("expected ") + what + ", got " + describeJson(v));
    std::vector<float> numbers;
    for (const auto& item : v) {
        try {
            numbers.push_back(readNumber(item));
        } catch (const FieldError&) {
            // A number that is too large says so: the list itself is well formed.
            throw FieldError(std::string("expected ") + what + (item.is_number() ? " of finite size" : "") + ", got " +
                             describeJson(v));
        }
    }
    return numbers;
}

// List components are taken as they are, without clamping to 0..1; a missing fourth one means
// opaque.
Color parseColor(const Json& v) {
    if (v.is_array()) {
        auto n = readNumbers(v, 3, 4, "a colour [r, g, b, a]");
        return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
    }
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        // The length is tested first because sscanf would ignore extra characters after the last
        // pair. "#ff8000" gives 255, 128, 0 and keeps alpha at 255, so the result is about (1,
        // 0.502, 0, 1).
        if (text.size() == 7 && text[0] == '#') ok = std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3;
        if (text.size() == 9 && text[0] == '#') ok = std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (ok) return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    throw FieldError("expected a colour as [r, g, b, a] or \"#rrggbb\", got " + describeJson(v));
}

bool isNull(const Json& v) { return v.is_null(); }

size_t listSize(const Json& v) {
    if (!v.is_array()) throw FieldError("expected a list, got " + describeJson(v));
    return v.size();
}

// The index must be below listSize(v): at() throws the JSON library's own exception, which
// handlers of FieldError do not catch.
const Json& listItem(const Json& v, size_t index) { return v.at(index); }

// The pointer refers into `record` and lasts no longer than it. A key that holds null still gives
// a non-null pointer, so "left out" and "null" stay distinct.
const Json* findKey(const Json& record, const std::string& key) {
    if (!record.is_object()) return nullptr;
    auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

std::string readText(const Json& v) {
    if (!v.is_string()) throw FieldError("expected a string, got " + describeJson(v));
    return v.get<std::string>();
}

// The enum codec uses the result to index its `values`, so `names` must keep that order. Matching
// is case-sensitive, and a value that is no string falls through to the same error.
size_t readEnumIndex(const Json& v, const std::vector<const char*>& names) {
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i) {
            if (text == names[i]) return i;
        }
    }
    std::string expected;
    for (const char* name : names) expected += (expected.empty() ? "" : ", ") + std::string(name);
    throw FieldError("expected one of " + expected + ", got " + describeJson(v));
}

bool FieldCodec<bool>::read(const Json& v, FieldContext&) {
    if (!v.is_boolean()) throw FieldError("expected a bool, got " + describeJson(v));
    return v.get<bool>();
}

// 3.0 is rejected because the JSON library stores it as a floating-point number.
int FieldCodec<int>::read(const Json& v, FieldContext&) {
    if (!v.is_number_integer()) throw FieldError("expected an int, got " + describeJson(v));
    // Unsigned and signed values are compared in their own 64-bit type before narrowing;
    // 3000000000 exceeds 2147483647 and fails here instead of wrapping.
    bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                       : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                             v.get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) throw FieldError("expected an int, got " + describeJson(v) + ", which is out of range");
    return v.get<int>();
}

namespace {
class PlainValues : public FieldContext {
public:
    // Must be false, or RecordReader::field would decode values without storing them.
    bool checking() const override { return false; }
    // A null reference or template still reads as empty here, because those codecs return before
    // they ask the context.
    GameObject* object(const std::string&) override { throw FieldError("this file holds no objects to refer to"); }
    void checkComponent(const std::string&, const std::string&) override {}
    std::string assetPath(const std::string& path) const override { return path; }
    AssetCache& assets() override { throw FieldError("this file names no assets"); }
};

// Without an engine, layer lookups use default settings, so masks can be read before one is
// created.
const ProjectSettings& settingsNow() {
    static const ProjectSettings defaults;
    return Engine::exists() ? Engine::current().settings() : defaults;
}
}  // namespace

FieldContext& plainValues() {
    // No state: one shared instance serves every thread.
    static PlainValues values;
    return values;
}

int LayerMask::NameToLayer(const std::string& name) { return settingsNow().layerIndex(name); }

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? settingsNow().layers[layer] : std::string();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
    LayerMask mask;
    for (const auto& name : names) {
        int layer = NameToLayer(name);
        // Unknown names are skipped here, while the codec for data files throws on them. Layers 0
        // and 3 give 1 | 8 = 9.
        if (layer >= 0) mask.value |= 1u << layer;
    }
    return mask;
}

// An empty list gives a mask that contains no layer; a repeated name sets the same bit again.
LayerMask FieldCodec<LayerMask>::read(const Json& v, FieldContext&) {
    if (!v.is_array()) throw FieldError("expected a list of layer names, got " + describeJson(v));
    LayerMask mask;
    for (const auto& item : v) {
        if (!item.is_string()) throw FieldError("expected a layer name, got " + describeJson(item));
        int layer = LayerMask::NameToLayer(item.get<std::string>());
        if (layer < 0) throw FieldError("unknown layer '" + item.get<std::string>() + "'");
        mask.value |= 1u << layer;
    }
    return mask;
}

// "#12/Door" gives id "12" and component "Door"; "#12" leaves the component empty. Only the first
// slash splits, and "#/Door" passes the first test but fails on its empty id.
ReferenceText ReferenceText::parse(const Json& v) {
    if (!v.is_string() || v.get<std::string>().size() < 2 || v.get<std::string>()[0] != '#')
        throw FieldError("expected a reference \"#id\" or \"#id/Type\", got " + describeJson(v));
    std::string text = v.get<std::string>().substr(1);
    ReferenceText reference;
    auto slash = text.find('/');
    reference.id = text.substr(0, slash);
    if (slash != std::string::npos) reference.component = text.substr(slash + 1);
    if (reference.id.empty()) throw FieldError("empty id in reference " + describeJson(v));
    return reference;
}

// Compares exact type names and returns the first match in component order. The object keeps
// ownership of the result.
Object* findComponentByTypeName(GameObject& object, const std::string& typeName) {
    for (const auto& component : object.components()) {
        if (component->typeName() == typeName) return component.get();
    }
    return nullptr;
}

// Only references to both arguments are kept, so they must outlive the reader.
RecordReader::RecordReader(const Json& value, FieldContext& context) : value_(value), context_(context) {
    if (!value.is_object()) throw FieldError("expected a record (JSON object), got " + describeJson(value));
}

const Json* RecordReader::take(const std::string& name) {
    // Noted even when the key is absent; finish() only looks for keys missing from this list.
    seen_.push_back(name);
    return findKey(value_, name);
}

// Call it after the last field, require, get or take. Asking has() does not make a key known.
void RecordReader::finish() const {
    for (auto& [key, unused] : value_.items()) {
        if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) throw FieldError("unknown field '" + key + "'");
    }
}

// Does not ask whether the context is checking, so the template is loaded in both passes and a
// broken one already fails the check.
Prefab FieldCodec<Prefab>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected a template path, got " + describeJson(v));
    try {
        return Prefab{context.assets().loadTemplate(context.assetPath(v.get<std::string>()))};
    } catch (const DataError& error) {
        // Rethrown as FieldError so that RecordReader::field and readListOf can add where it
        // happened.
        throw FieldError(std::string("template ") + v.get<std::string>() + " failed: " + error.what());
    }
}

namespace {
// Six decimals: float noise would otherwise make every dump differ in print.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }
}  // namespace

void dumpValue(bool value, Json& out) { out = value; }
void dumpValue(int value, Json& out) { out = value; }
void dumpValue(float value, Json& out) { out = rounded(value); }
void dumpValue(const std::string& value, Json& out) { out = value; }
void dumpValue(Vector2 value, Json& out) { out = {rounded(value.x), rounded(value.y)}; }
void dumpValue(Vector3 value, Json& out) { out = {rounded(value.x), rounded(value.y), rounded(value.z)}; }
void dumpValue(Color value, Json& out) {
    out = {rounded(value.r), rounded(value.g), rounded(value.b), rounded(value.a)};
}
void dumpValue(LayerMask value, Json& out) {
    out = Json::array();
    for (int layer = 0; layer < 32; ++layer) {
        // Bits of unnamed layers are left out, so everything() lists just the layers that have
        // names.
        if (value.contains(layer) && !LayerMask::LayerToName(layer).empty())
            out.push_back(LayerMask::LayerToName(layer));
    }
}
void dumpValue(const Prefab& value, Json& out) {
    if (!value) {
        out = nullptr;
        return;
    }
    // As scene files name it: relative to assets/ when it lies there.
    std::string path = value.asset->file.path;
    std::string root = Engine::exists() ? Engine::current().assetsDir() + "/" : std::string();
    // rfind from position 0 is a "starts with" test. The root ends in a slash, so a sibling folder
    // such as "assets2/" does not match.
    if (!root.empty() && path.rfind(root, 0) == 0) path = path.substr(root.size());
    out = path;
}

void dumpTarget(const Object* target, Json& out) {
    if (!target) {
        out = nullptr;
        return;
    }
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        out = object->path();
        return;
    }
    // Tested before the general component case, which would append a type name to the path.
    if (const auto* transform = dynamic_cast<const Transform*>(target)) {
        out = transform->gameObject().path();  // a transform stands for its object
        return;
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        out = component->gameObject().path() + "/" + component->typeName();
        return;
    }
    out = nullptr;
}

void dumpList(Json& out) { out = Json::array(); }

// Any value that is not a list is replaced by an empty one. Fill the returned item before the next
// call, since appending can move the items and leave the reference dangling.
Json& dumpItem(Json& out) {
    if (!out.is_array()) out = Json::array();
    out.push_back(nullptr);
    return out.back();
}
