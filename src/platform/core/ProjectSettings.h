// Project settings from assets/settings/project.json: tags, the 32 layer
// names, the collision matrix, physics step and gravity, the package
// identifier and the addresses of outside services.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

struct ProjectSettings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers{};
    // collisionMatrix[a] has bit b set when layers a and b collide.
    std::array<uint32_t, 32> collisionMatrix{};
    float fixedDeltaTime = 0.02f;
    Vector2 gravity{0, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    std::string packageIdentifier;
    // Everything else the file holds (service addresses and the like).
    nlohmann::json raw = nlohmann::json::object();

    ProjectSettings();
    // Throws std::runtime_error naming the file and key on a bad file.
    static ProjectSettings load(const std::string& path);
    int layerIndex(const std::string& name) const;
    bool layersCollide(int a, int b) const { return (collisionMatrix[a] >> b) & 1u; }
};
