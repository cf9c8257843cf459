/*
 * Builds a JSON snapshot of the running engine: frame, time, active scene and a flat list of game
 * objects with their component values. dumpState walks the loaded roots and asks fieldsOf for each
 * component's values; writeStateDump puts the result on disk. Ordered JSON keeps keys as inserted,
 * which keeps dumps comparable line by line.
 */
#include "platform/core/StateDump.h"

#include <cmath>
#include <functional>

#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace {
// Six decimals: float noise would otherwise make every dump differ in print.
double rounded(double value) { return std::round(value * 1e6) / 1e6; }

// A component's registered fields and shown state, in registration order.
nlohmann::ordered_json fieldsOf(const Component& component) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    if (component.isBehaviour()) fields["enabled"] = static_cast<const Behaviour&>(component).enabled();
    const TypeInfo& type = component.type();
    for (const FieldInfo& field : type.fields) {
        // Fields registered without a dump function are left out.
        if (!field.dump) continue;
        Json value;
        field.dump(component, value);
        fields[field.name] = value;
    }
    for (const ShownValue& shown : type.shown) {
        Json value;
        shown.dump(component, value);
        // A shown value named like a field replaces that field's value but keeps its position.
        fields[shown.name] = value;
    }
    return fields;
}
}  // namespace

nlohmann::ordered_json dumpState(Engine& engine) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    // Visits a parent before its children; std::function lets the lambda call itself.
    std::function<void(const GameObject&)> visit = [&](const GameObject& object) {
        Vector3 p = object.transform().position();
        nlohmann::ordered_json components = nlohmann::ordered_json::array();
        nlohmann::ordered_json fields = nlohmann::ordered_json::array();
        for (const auto& component : object.components()) {
            // The transform is left out of both lists, which therefore stay parallel: fields[i]
            // belongs to components[i].
            if (component.get() == &object.transform()) continue;
            components.push_back(component->typeName());
            fields.push_back(fieldsOf(*component));
        }
        // The braces become an object only because each entry is a pair starting with a string;
        // the three position numbers become an array.
        objects.push_back({{"path", object.path()},
                           {"name", object.name()},
                           {"tag", object.tag()},
                           {"layer", LayerMask::LayerToName(object.layer())},
                           {"active", object.activeInHierarchy()},
                           {"position", {rounded(p.x), rounded(p.y), rounded(p.z)}},
                           {"components", components},
                           {"fields", fields}});
        for (const auto& child : object.children()) visit(*child);
    };
    for (GameObject* root : engine.scenes().roots()) visit(*root);
    Scene* active = engine.scenes().activeScene();
    return {
        {"frame", engine.frame()},
        {"time", rounded(engine.preciseTime())},
        {"activeScene", {{"name", active ? active->name() : ""}, {"buildIndex", active ? active->buildIndex() : -1}}},
        {"objects", objects}};
}

bool writeStateDump(Engine& engine, const std::string& path) {
    // The text is complete in memory before any writing starts.
    return Files::writeAtomically(path, dumpState(engine).dump(2) + "\n");
}
