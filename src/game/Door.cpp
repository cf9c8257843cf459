/*
 * Fetches the animator from its own object in Awake and fires "Open" whenever a collider tagged
 * "Player" enters.
 */
#include "game/Door.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace Tarnel {

void Door::Awake() { anim = GetComponent<Animator>(); }

void Door::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    anim->SetTrigger("Open");
}

}  // namespace Tarnel
