/*
 * Polls two rays until one hits, then hands the blade to the physics with a starting speed;
 * `active` makes that a one-time event.
 */
#include "hazards/Guilhotina.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace Tarnel {

void Guilhotina::Update() {
    if (!active) return;
    Vector2 position = transform().position().xy();
    Vector2 down{0, -1};
    // With width 1 the lines run 0.5 to either side.
    Vector2 half{width * 0.5f, 0};
    if (!Physics2D::Raycast(position - half, down, sightDistance, targetMask) &&
        !Physics2D::Raycast(position + half, down, sightDistance, targetMask))
        return;
    Release();
}

void Guilhotina::Release() {
    knife->setIsKinematic(false);
    knife->setVelocity({0, -downSpeed});
    active = false;
}

}  // namespace Tarnel
