#include "game/PlayOnHit.h"

#include "game/SoundManager.h"
#include "platform/physics/Collision2D.h"

namespace Tarnel {

void PlayOnHit::OnCollisionEnter2D(const Collision2D& collision) {
    float speed = collision.relativeVelocity().magnitude();
    if (speed * speed > trashhold) SoundManager::Instance->Hit();
}

}  // namespace Tarnel
