/*
 * Kills on contact as `mode` allows, until a floor contact clears `active` for good. Disarming is
 * immediate; the freeze is an optional delayed call made by name.
 */
#include "hazards/Spikes.h"

#include "game/IKillable.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace Tarnel {

void Spikes::OnTriggerEnter2D(Collider2D& other) {
    if (!active) return;
    if (mode != Mode::Trigger && mode != Mode::Both) return;
    if (IKillable* killable = other.gameObject().GetComponent<IKillable>()) killable->Kill();
}

void Spikes::OnCollisionEnter2D(const Collision2D& collision) {
    if (!active) return;
    GameObject& other = collision.gameObject();
    if (mode == Mode::Collider || mode == Mode::Both) {
        if (IKillable* killable = other.GetComponent<IKillable>()) killable->Kill();
    }
    // The kill comes first: one contact may both kill and land.
    if (!other.CompareTag("Floor") || !deactivateOnGround) return;
    // Cleared before the delay, so the spikes kill nothing while they settle, and later floor
    // contacts return early instead of scheduling a second freeze.
    active = false;
    if (disableCollisionOnGround) Invoke("DisableCollision", freezeDelay);
}

// Both parts are looked up before either is changed, so a missing one leaves the object as it was,
// not half frozen.
void Spikes::DisableCollision() {
    Collider2D* collider = GetComponent<Collider2D>();
    if (!collider) throw ConfigurationError("Spikes: '" + gameObject().name() + "' has no collider to disable");
    Rigidbody2D* body = GetComponent<Rigidbody2D>();
    if (!body) throw ConfigurationError("Spikes: '" + gameObject().name() + "' has no Rigidbody2D to freeze");
    collider->setEnabled(false);
    body->setIsKinematic(true);
    body->setVelocity({0, 0});
    body->setAngularVelocity(0);
}

}  // namespace Tarnel
