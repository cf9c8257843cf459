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

    float dencity = 1.0f;        // spacing between links, world units (0.1 to 1)
    // More links than this in one rope is a bad spacing, not a rope.
    static constexpr int maxLinksPerRope = 1000;
    Prefab ropeChainPrefab;      // the link template
    Prefab ropeRendererPrefab;   // template carrying a RopeRenderer
    std::vector<RopePreset> ropes;

    void Awake() override;

private:
    void GenerateRopes();
};

}  // namespace Tarnel

template <>
struct FieldCodec<Tarnel::RopeManager::RopePreset> {
    static const char* kind() { return "rope preset"; }
    static Tarnel::RopeManager::RopePreset read(const Json& v, FieldContext& context);
};
