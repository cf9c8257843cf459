#include "game/Door.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/SpriteRenderer.h"

namespace Tarnel {

// The arrow is drawn pointing right; a door left of the screen's middle
// (x = 0 in every stage) turns it round.
void Door::Awake() {
    anim = GetComponent<Animator>();
    if (sign) sign->flipX = transform().position().x < 0;
}

void Door::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    anim->SetTrigger("Open");
}

}  // namespace Tarnel
