/*
 * Turns preset anchor pairs into Rope objects under one budget for the level, and reads those
 * presets from JSON. Awake claims the shared slot if it is free, then builds. The running totals
 * live on the builder in that slot, so several builders count against the same limits. Link
 * numbers are worked out from anchor distance and spacing before the first rope object is created.
 */
#include "rope/RopeManager.h"

#include <cmath>
#include <string>

#include "platform/core/DataFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"  // reference fields of the preset record
#include "rope/Rope.h"

namespace Tarnel {

Ref<RopeManager> RopeManager::Instance;

void RopeManager::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        // The extra builder gives up its object, yet the call below still runs for it, so its
        // presets become ropes too.
        Destroy(gameObject());
    }
    GenerateRopes();
}

void RopeManager::GenerateRopes() {
    RopeManager& level = Instance ? *Instance : *this;
    long links = 0;
    for (const RopePreset& preset : ropes) links += PlannedLinks(preset);
    size_t ropeCount = level.ropesMade_ + ropes.size();
    long linkCount = level.linksMade_ + links;
    // Tested before anything is created or counted, so a refused list makes no rope and leaves the
    // totals as they were. A total of 100 ropes passes, 101 throws.
    if (ropeCount > static_cast<size_t>(maxRopesPerScene) || linkCount > maxLinksPerScene) {
        throw ConfigurationError("the scene's ropes would be " + std::to_string(ropeCount) + " with " +
                                 std::to_string(linkCount) + " links; at most " + std::to_string(maxRopesPerScene) +
                                 " ropes and " + std::to_string(maxLinksPerScene) + " links are allowed in one scene");
    }
    level.ropesMade_ = ropeCount;
    level.linksMade_ = linkCount;
    for (size_t i = 0; i < ropes.size(); ++i) {
        GameObject& object = GameObject::Create("Rope " + std::to_string(i + 1));
        Rope& rope = object.AddComponent<Rope>();
        rope.Generate(ropes[i].pointA, ropes[i].pointB);
    }
}

// The links a preset's rope will have, as the rope counts them; 0 for a
// preset the rope itself refuses (and names).
int RopeManager::PlannedLinks(const RopePreset& preset) const {
    if (!preset.pointA || !preset.pointB || preset.pointA == preset.pointB) return 0;
    float spacing = Instance ? Instance->dencity : dencity;
    // The negated test refuses a NaN spacing along with zero and negative ones.
    if (!(spacing > 0.0f)) return 0;
    float links = (preset.pointA->transform().position() - preset.pointB->transform().position()).magnitude() / spacing;
    if (!std::isfinite(links) || links > static_cast<float>(maxLinksPerRope)) return 0;
    // Anchors 3.2 apart at spacing 0.5 give 6.4, cut to 6, plus one: 7 links.
    return static_cast<int>(links) + 1;
}

}  // namespace Tarnel

std::vector<Tarnel::RopeManager::RopePreset> FieldCodec<std::vector<Tarnel::RopeManager::RopePreset>>::read(
    const Json& v, FieldContext& context) {
    size_t count = listSize(v);
    // Stops an oversized list before its entries are read; GenerateRopes still checks the sum over
    // several builders.
    if (count > static_cast<size_t>(Tarnel::RopeManager::maxRopesPerScene))
        throw FieldError(std::to_string(count) + " ropes; at most " +
                         std::to_string(Tarnel::RopeManager::maxRopesPerScene) + " are allowed in one scene");
    return readListOf<Tarnel::RopeManager::RopePreset>(v, context);
}

Tarnel::RopeManager::RopePreset FieldCodec<Tarnel::RopeManager::RopePreset>::read(const Json& v,
                                                                                  FieldContext& context) {
    if (!v.is_object())
        throw FieldError("expected a rope preset {\"pointA\": ..., \"pointB\": ...}, got " + describeJson(v));
    Tarnel::RopeManager::RopePreset preset;
    RecordReader record(v, context);
    record.field("pointA", preset.pointA);
    record.field("pointB", preset.pointB);
    record.finish();
    return preset;
}
