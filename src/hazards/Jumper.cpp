/*
 * Passes its force on to a jumpable object that enters the trigger.
 */
#include "hazards/Jumper.h"

#include "game/IJumpable.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace Tarnel {

void Jumper::Awake() { anim = GetComponent<Animator>(); }

void Jumper::OnTriggerEnter2D(Collider2D& other) {
    IJumpable* jumpable = other.gameObject().GetComponent<IJumpable>();
    // Anything that cannot jump leaves the animation alone too.
    if (!jumpable) return;
    jumpable->Jump(jumpForce);
    anim->SetTrigger("Jump");
}

}  // namespace Tarnel
