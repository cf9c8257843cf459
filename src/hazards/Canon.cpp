#include "hazards/Canon.h"

#include "game/IKillable.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace Tarnel {

// Ready to fire at once.
void Canon::Awake() { shootTimer = shootRate; }

void Canon::Update() {
    shootTimer += Time::deltaTime();
    if (shootTimer < shootRate) return;
    hit = Physics2D::Raycast(shootPoint->position().xy(), direction, sightDistance);
    if (!hit || !hit.collider()->gameObject().GetComponent<IKillable>()) return;
    Shoot();
}

void Canon::Shoot() {
    if (!bomb) throw ConfigurationError("Canon: the field 'bomb' is empty");
    GameObject& fired = Instantiate(bomb, shootPoint->position(), Vector3{});
    // Reset first: a bomb template without a body must not fire every frame.
    shootTimer = 0;
    Rigidbody2D* body = fired.GetComponent<Rigidbody2D>();
    if (!body) throw ConfigurationError("Canon: the bomb template '" + fired.name() + "' has no Rigidbody2D");
    body->setVelocity(direction * shootForce);
}

}  // namespace Tarnel
