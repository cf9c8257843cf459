// BladeSweep: makes the blade cut what it passed over, not only what it
// ends up on. Box2D tests sensor overlap at the end of each step only, so a
// fast swipe would jump over a thin link. Each physics step this component
// casts rays across the blade's width along the path travelled in the last
// step and hands every collider they cross to the blade's trigger handler,
// as an entering contact. Colliders the blade overlaps at either end of the
// path are left to the contact system, which reports them itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Collider2D;

namespace Tarnel {

class BladeSweep : public Behaviour {
public:
    int rays = 5;  // parallel rays across the blade's width (at least 1)

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void Sweep();
    float Radius() const;

    std::optional<Vector2> last_;
    std::vector<Ref<Collider2D>> inside_;  // overlapping the blade at last_
};

}  // namespace Tarnel
