// The guillotine: watches two downward 20-unit lines, `width` apart, and
// drops its blade once, as soon as anything on `targetMask` crosses either.
// The blade's own components decide what its fall does (spikes kill).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"

class Rigidbody2D;

namespace Tarnel {

class Guilhotina : public Behaviour {
public:
    static constexpr float sightDistance = 20.0f;

    LayerMask targetMask;
    float width = 1;
    float downSpeed = 10;
    // Kinematic until the release.
    Ref<Rigidbody2D> knife;

    void Update() override;

    bool isActive() const { return active; }

private:
    void Release();

    bool active = true;
};

}  // namespace Tarnel
