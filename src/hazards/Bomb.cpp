#include "hazards/Bomb.h"

#include "game/IKillable.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

namespace Tarnel {

void Bomb::OnCollisionEnter2D(const Collision2D& /*collision*/) {
    // Several contacts can start in one step; the bomb goes off once.
    if (gameObject().isMarkedForDestruction()) return;
    Explode();
}

void Bomb::Explode() {
    if (!explosionEffect) throw ConfigurationError("Bomb: the field 'explosionEffect' is empty");
    Vector3 position = transform().position();
    Instantiate(explosionEffect, position, Vector3{});
    // Removal is deferred to the end of the frame, so the list stays valid
    // while the kills run.
    for (Collider2D* collider : Physics2D::OverlapCircleAll(position.xy(), explosionRadius)) {
        if (IKillable* killable = collider->gameObject().GetComponent<IKillable>()) killable->Kill();
    }
    Destroy(gameObject());
}

}  // namespace Tarnel
