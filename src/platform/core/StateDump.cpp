#include "platform/core/StateDump.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"

nlohmann::json dumpState(Engine& engine) {
    nlohmann::json objects = nlohmann::json::array();
    std::function<void(const GameObject&)> visit = [&](const GameObject& object) {
        Vector3 p = object.transform().position();
        nlohmann::json components = nlohmann::json::array();
        for (const auto& component : object.components()) {
            if (component.get() != &object.transform()) components.push_back(component->typeName());
        }
        objects.push_back({{"path", object.path()},
                           {"name", object.name()},
                           {"tag", object.tag()},
                           {"layer", LayerMask::LayerToName(object.layer())},
                           {"active", object.activeInHierarchy()},
                           {"position", {p.x, p.y, p.z}},
                           {"components", components}});
        for (const auto& child : object.children()) visit(*child);
    };
    for (GameObject* root : engine.scenes().roots()) visit(*root);
    Scene* active = engine.scenes().activeScene();
    return {{"frame", engine.frame()},
            {"time", engine.time()},
            {"activeScene",
             {{"name", active ? active->name() : ""}, {"buildIndex", active ? active->buildIndex() : -1}}},
            {"objects", objects}};
}

bool writeStateDump(Engine& engine, const std::string& path) {
    return Files::writeAtomically(path, dumpState(engine).dump(2) + "\n");
}
