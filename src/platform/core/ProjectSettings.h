// Project settings from assets/settings/project.json: tags, the 32 layer
// names, the collision matrix, physics step and gravity, the package
// identifier and the addresses of outside services.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"

// The keys of the settings file that have no member of their own (service
// addresses, sorting layers), kept as JSON behind a pointer so that this
// header, which every module sees through Engine.h, needs no JSON library.
class SettingsDocument {
public:
    SettingsDocument();
    SettingsDocument(const SettingsDocument& other);
    SettingsDocument& operator=(const SettingsDocument& other);
    SettingsDocument(SettingsDocument&&) noexcept;
    SettingsDocument& operator=(SettingsDocument&&) noexcept;
    ~SettingsDocument();
    explicit SettingsDocument(nlohmann::json value);

    operator const nlohmann::json&() const { return json(); }
    const nlohmann::json& json() const;  // an empty object when nothing was read
    bool contains(const std::string& key) const;
    const nlohmann::json& operator[](const std::string& key) const;
    nlohmann::json& operator[](const std::string& key);

private:
    std::unique_ptr<nlohmann::json> value_;  // null: an empty object
};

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
    SettingsDocument raw;

    ProjectSettings();
    // Throws DataError naming the file and key on a bad file.
    static ProjectSettings load(const std::string& path);
    int layerIndex(const std::string& name) const;
    bool layersCollide(int a, int b) const { return (collisionMatrix[a] >> b) & 1u; }
};
