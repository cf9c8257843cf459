#include "game/FacingFlip.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace Tarnel {

void FacingFlip::Update() {
    float yaw = std::remainder(transform().localEulerAngles().y, 360.0f);
    if (std::fabs(yaw) < 45.0f) return;
    bool facesLeft = yaw > 0;
    // Walked in place: GetComponents would build a list every frame.
    for (const auto& component : gameObject().components()) {
        auto* sprite = dynamic_cast<SpriteRenderer*>(component.get());
        if (sprite && !sprite->isMarkedForDestruction()) sprite->flipX = facesLeft;
    }
}

}  // namespace Tarnel
