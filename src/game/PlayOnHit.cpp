#include "game/PlayOnHit.h"

#include "game/SoundManager.h"
#include "platform/physics/Collision2D.h"

namespace Tarnel {

void PlayOnHit::OnCollisionEnter2D(const Collision2D& collision) {
    // The squared length itself: squaring a rounded square root can lift an
    // impact of exactly the threshold above it.
    if (collision.relativeVelocity().sqrMagnitude() > trashhold) SoundManager::Instance->Hit();
}

}  // namespace Tarnel
