#include "platform/core/ProjectSettings.h"

#include <fstream>
#include <stdexcept>

ProjectSettings::ProjectSettings() {
    tags = {"Untagged", "MainCamera", "Player"};
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    collisionMatrix.fill(0xffffffffu);
}

int ProjectSettings::layerIndex(const std::string& name) const {
    for (int i = 0; i < 32; ++i) {
        if (!name.empty() && layers[i] == name) return i;
    }
    return -1;
}

ProjectSettings ProjectSettings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    ProjectSettings settings;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(path + ": malformed JSON: " + error.what());
    }
    auto fail = [&](const std::string& key, const std::string& why) {
        throw std::runtime_error(path + ": '" + key + "': " + why);
    };
    try {
        if (j.contains("tags")) settings.tags = j["tags"].get<std::vector<std::string>>();
        if (j.contains("layers")) {
            const auto& names = j["layers"];
            if (!names.is_array() || names.size() > 32) fail("layers", "expected a list of at most 32 names");
            settings.layers.fill("");
            for (size_t i = 0; i < names.size(); ++i) {
                settings.layers[i] = names[i].is_null() ? "" : names[i].get<std::string>();
            }
        }
        if (j.contains("collisionMatrix")) {
            // {"LayerA": ["LayerB", ...]}: pairs that do NOT collide.
            const auto& ignored = j["collisionMatrix"];
            if (!ignored.is_object()) fail("collisionMatrix", "expected an object of layer name lists");
            for (auto& [name, others] : ignored.items()) {
                int a = settings.layerIndex(name);
                if (a < 0) fail("collisionMatrix", "unknown layer '" + name + "'");
                for (const auto& other : others) {
                    int b = settings.layerIndex(other.get<std::string>());
                    if (b < 0) fail("collisionMatrix", "unknown layer '" + other.get<std::string>() + "'");
                    settings.collisionMatrix[a] &= ~(1u << b);
                    settings.collisionMatrix[b] &= ~(1u << a);
                }
            }
        }
        if (j.contains("fixedDeltaTime")) settings.fixedDeltaTime = j["fixedDeltaTime"].get<float>();
        if (j.contains("gravity")) {
            auto g = j["gravity"].get<std::vector<float>>();
            if (g.size() != 2) fail("gravity", "expected 2 numbers");
            settings.gravity = {g[0], g[1]};
        }
        if (j.contains("velocityIterations")) settings.velocityIterations = j["velocityIterations"].get<int>();
        if (j.contains("positionIterations")) settings.positionIterations = j["positionIterations"].get<int>();
        if (j.contains("packageIdentifier")) settings.packageIdentifier = j["packageIdentifier"].get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
    if (settings.fixedDeltaTime <= 0) fail("fixedDeltaTime", "must be above 0");
    settings.raw = std::move(j);
    return settings;
}
