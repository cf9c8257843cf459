// Rope: a chain of physical links between anchor A and anchor B, built from
// the level's link template. A cut replaces the rope by two straight ropes,
// one on each side of the touched link; a rope that holds nothing fixed, nor
// the character, nor a "Solid" object fades out and removes itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GameObject;
class HingeJoint2D;

namespace Tarnel {

class RopeRenderer;

class Rope : public Behaviour {
public:
    Ref<GameObject> targetA;
    Ref<GameObject> targetB;

    // Builds the whole rope between `a` and `b` on this object.
    void Generate(Ref<GameObject> a, Ref<GameObject> b);
    // Splits the rope at `chain`; `cutPoint` plays no part in the split.
    void Cut(Ref<GameObject> chain, Vector3 cutPoint);
    bool CanBeCut() const { return survivalTimer >= minimumAge; }
    // Cuts made in the running engine; a stage tip watches the count grow.
    static long CutCount();

    void Update() override;
    void OnDestroy() override;

    // Read-only views for tools and tests.
    const std::vector<Ref<GameObject>>& ChainList() const { return chainList; }
    const std::optional<std::vector<Vector3>>& ChainPositions() const { return chainPositions; }
    float SurvivalTimer() const { return survivalTimer; }
    float Dencity() const { return dencity; }
    RopeRenderer* Renderer() const { return ropeRenderer.get(); }

    // A rope is cuttable from this age on, in seconds of frame time.
    static constexpr float minimumAge = 0.3f;
    // A cut piece standing still upright is pushed over at this speed
    // (units a second); still means slower than limpRestSpeed.
    static constexpr float limpPush = 0.5f;
    static constexpr float limpRestSpeed = 0.2f;
    static constexpr float looseMassScale = 0.2f;
    static constexpr float limpAfter = 0.5f;  // seconds standing before the push

private:
    void Fade();
    void Subscribe(GameObject& anchor);
    void Unsubscribe(GameObject* anchor);
    void GenerateChainPositions();
    void GenerateChains();
    void CheckIfShouldFade();
    void TriggerAnchor(GameObject* anchor);
    GameObject& MakeEndLink(const GameObject& at);
    void KeepLimp();

    float survivalTimer = 0;
    float standingFor_ = 0;
    float dencity = 1.0f;
    std::optional<std::vector<Vector3>> chainPositions;
    Ref<RopeRenderer> ropeRenderer;
    std::vector<Ref<GameObject>> chainList;
    Ref<HingeJoint2D> characterJoint_;  // ties the character to the last link, if he is an end
    Prefab ropeChainPrefab;
};

}  // namespace Tarnel
