/*
 * Creates one rope object per preset when the builder awakes. Instance has to be set before
 * GenerateRopes, because Rope::Generate reads the templates and the spacing through it. Objects
 * are numbered from 1, so ropes[0] becomes "Rope 1".
 */
#include "rope/RopeManager.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/DataFile.h"
#include "platform/core/Registry.h"  // reference fields of the preset record
#include "rope/Rope.h"

namespace Tarnel {

Ref<RopeManager> RopeManager::Instance;

void RopeManager::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance.get() != this) {
        Destroy(gameObject());
    }
    GenerateRopes();
}

void RopeManager::GenerateRopes() {
    for (size_t i = 0; i < ropes.size(); ++i) {
        GameObject& object = GameObject::Create("Rope " + std::to_string(i + 1));
        Rope& rope = object.AddComponent<Rope>();
        rope.Generate(ropes[i].pointA, ropes[i].pointB);
    }
}

}  // namespace Tarnel

// Reads one entry of the "ropes" list; a value that is not an object is refused with a message
// showing the expected form and what was found.
Tarnel::RopeManager::RopePreset FieldCodec<Tarnel::RopeManager::RopePreset>::read(const Json& v, FieldContext& context) {
    if (!v.is_object()) throw FieldError("expected a rope preset {\"pointA\": ..., \"pointB\": ...}, got " + describeJson(v));
    Tarnel::RopeManager::RopePreset preset;
    RecordReader record(v, context);
    record.field("pointA", preset.pointA);
    record.field("pointB", preset.pointB);
    record.finish();
    return preset;
}
