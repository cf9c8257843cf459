// A mover: drives its body along a closed loop of waypoints at `speed`,
// from the start or from the first `Trigger` (a cut of a rope tied to it).
// A waypoint counts as reached within 0.03 units in space, z included.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ITrigerable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Rigidbody2D;
class Transform;

namespace Tarnel {

class MoveLoop : public Behaviour, public ITrigerable {
public:
    static constexpr float arrivalDistance = 0.03f;

    float speed = 30;
    bool canMove = false;
    std::vector<Ref<Transform>> points;

    void Trigger() override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    int32_t CurrentPoint() const { return currentPoint; }

private:
    int32_t NextPoint() const;
    Transform& Current() const;

    Ref<Rigidbody2D> myRb;
    int32_t currentPoint = 0;
};

}  // namespace Tarnel
