#include "platform/core/FieldCodec.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

std::string describeJson(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::vector<float> readNumbers(const Json& v, size_t minimum, size_t maximum, const char* what) {
    if (!v.is_array() || v.size() < minimum || v.size() > maximum)
        throw FieldError(std::string("expected ") + what + ", got " + describeJson(v));
    std::vector<float> numbers;
    for (const auto& item : v) {
        if (!item.is_number()) throw FieldError(std::string("expected ") + what + ", got " + describeJson(v));
        numbers.push_back(item.get<float>());
    }
    return numbers;
}

Color parseColor(const Json& v) {
    if (v.is_array()) {
        auto n = readNumbers(v, 3, 4, "a colour [r, g, b, a]");
        return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
    }
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (text.size() == 7 && text[0] == '#') ok = std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3;
        if (text.size() == 9 && text[0] == '#') ok = std::sscanf(text.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (ok) return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    throw FieldError("expected a colour as [r, g, b, a] or \"#rrggbb\", got " + describeJson(v));
}

namespace {
const ProjectSettings& settingsNow() {
    static const ProjectSettings defaults;
    return Engine::exists() ? Engine::current().settings() : defaults;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) { return settingsNow().layerIndex(name); }

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? settingsNow().layers[layer] : std::string();
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
    LayerMask mask;
    for (const auto& name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) mask.value |= 1u << layer;
    }
    return mask;
}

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

Object* findComponentByTypeName(GameObject& object, const std::string& typeName) {
    for (const auto& component : object.components()) {
        if (component->typeName() == typeName) return component.get();
    }
    return nullptr;
}

RecordReader::RecordReader(const Json& value, FieldContext& context) : value_(value), context_(context) {
    if (!value.is_object()) throw FieldError("expected a record (JSON object), got " + describeJson(value));
}

void RecordReader::finish() const {
    for (auto& [key, unused] : value_.items()) {
        if (std::find(seen_.begin(), seen_.end(), key) == seen_.end()) throw FieldError("unknown field '" + key + "'");
    }
}

Prefab FieldCodec<Prefab>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected a template path, got " + describeJson(v));
    try {
        return Prefab{context.assets().loadTemplate(context.assetPath(v.get<std::string>()))};
    } catch (const AssetError& error) {
        throw FieldError(std::string("template ") + v.get<std::string>() + " failed: " + error.what());
    }
}
