// A cannon: watches a 20-unit line from its muzzle along `direction` and,
// once reloaded, fires a bomb at the first collider in that line if it is
// killable. The timer keeps running while nothing is in line, so a cannon
// that has waited fires in the first frame a target appears.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics2D.h"

class Transform;

namespace Tarnel {

class Canon : public Behaviour {
public:
    static constexpr float sightDistance = 20.0f;

    float shootForce = 20;
    float shootRate = 2;
    // Not normalised: its length scales the bomb's speed.
    Vector2 direction;
    Ref<Transform> shootPoint;
    Prefab bomb;

    void Awake() override;
    void Update() override;

    float ShootTimer() const { return shootTimer; }
    const RaycastHit2D& Hit() const { return hit; }

private:
    void Shoot();

    float shootTimer = 0;
    RaycastHit2D hit;
};

}  // namespace Tarnel
