/*
 * Ignores contacts without the "Chain" tag or without a Rope above them; the others go to
 * Rope::Cut, which decides whether the rope splits.
 */
#include "rope/Cutter.h"

#include "game/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "rope/Rope.h"

namespace Tarnel {

void Cutter::OnTriggerEnter2D(Collider2D& other) {
    if (!other.CompareTag("Chain")) return;
    Rope* rope = other.GetComponentInParent<Rope>();
    if (!rope) return;
    SoundManager::Instance->Cut();
    rope->Cut(other.gameObject(), transform().position());
}

}  // namespace Tarnel
