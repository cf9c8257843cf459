// RopeManager: the level's rope preset builder. Turns each anchor pair of
// its list into a rope when the level is created, and holds the settings
// every rope of the level reads through `Instance`: link template, drawing
// template and link spacing.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

class GameObject;

namespace Tarnel {

class RopeManager : public Behaviour {
public:
    struct RopePreset {
        Ref<GameObject> pointA;
        Ref<GameObject> pointB;
    };

    // The level's builder; a builder whose object was destroyed reads as empty.
    static Ref<RopeManager> Instance;

    float dencity = 1.0f;  // spacing between links, world units (0.1 to 1)
    // More links than this in one rope is a bad spacing, not a rope.
    static constexpr int maxLinksPerRope = 1000;
    // A level's ropes from its presets, whichever builder holds them: far
    // beyond any stage (three ropes, about fifty links), short of a scene
    // that would take seconds a frame.
    static constexpr int maxRopesPerScene = 100;
    static constexpr int maxLinksPerScene = 5000;
    Prefab ropeChainPrefab;     // the link template
    Prefab ropeRendererPrefab;  // template carrying a RopeRenderer
    std::vector<RopePreset> ropes;

    void Awake() override;

private:
    void GenerateRopes();
    int PlannedLinks(const RopePreset& preset) const;

    // Counted on the level's first builder, for every builder of the level.
    size_t ropesMade_ = 0;
    long linksMade_ = 0;
};

}  // namespace Tarnel

// The list of presets, refused when it holds more ropes than a scene may.
template <>
struct FieldCodec<std::vector<Tarnel::RopeManager::RopePreset>> {
    static const char* kind() { return "list"; }
    static std::vector<Tarnel::RopeManager::RopePreset> read(const Json& v, FieldContext& context);
};

template <>
struct FieldCodec<Tarnel::RopeManager::RopePreset> {
    static const char* kind() { return "rope preset"; }
    static Tarnel::RopeManager::RopePreset read(const Json& v, FieldContext& context);
};
