/*
 * Enters the hazard component types in the registry, each under a string name, with its tunable
 * members as named fields and some of its methods as named operations. One chain of calls
 * describes one type, while the two spike types share a template so that their fields cannot drift
 * apart. State that a component keeps for itself while running, such as the current waypoint of
 * MoveLoop or the timer of Canon, gets no field.
 */
#include "hazards/RegisterHazards.h"

#include "hazards/Bear.h"
#include "hazards/Bomb.h"
#include "hazards/Canon.h"
#include "hazards/DestroyAfter.h"
#include "hazards/Destructable.h"
#include "hazards/DestructableSpikes.h"
#include "hazards/Guilhotina.h"
#include "hazards/HarmlessTint.h"
#include "hazards/Jumper.h"
#include "hazards/MoveLoop.h"
#include "hazards/Rotate.h"
#include "hazards/Spikes.h"
#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/ParticleSystem.h"

using namespace Tarnel;

namespace {

// Spikes and destructible spikes share every field and the freeze.
template <class T>
TypeBuilder<T> addSpikes(ComponentRegistry& registry, const std::string& name) {
    // The pointers name members of Spikes, which the destructible kind inherits. The delayed
    // freeze goes by the name "DisableCollision", so that string has to stay as it is. Returning
    // the builder lets a caller chain what only its type has, such as Kill.
    return registry.add<T>(name)
        .field("mode", &Spikes::mode)
        .field("deactivateOnGround", &Spikes::deactivateOnGround)
        .field("disableCollisionOnGround", &Spikes::disableCollisionOnGround)
        .operation("DisableCollision", &Spikes::DisableCollision);
}

}  // namespace

void registerHazardsComponents(ComponentRegistry& registry) {
    addSpikes<Spikes>(registry, "Spikes");
    addSpikes<DestructableSpikes>(registry, "DestructableSpikes").operation("Kill", &DestructableSpikes::Kill);
    registry.add<Destructable>("Destructable").operation("Kill", &Destructable::Kill);

    // The error texts in Bomb and Canon quote the field names 'explosionEffect' and 'bomb', so a
    // renaming here has to be repeated there.
    registry.add<Bomb>("Bomb")
        .field("explosionRadius", &Bomb::explosionRadius)
        .field("explosionEffect", &Bomb::explosionEffect);
    registry.add<Canon>("Canon")
        .field("shootForce", &Canon::shootForce)
        .field("shootRate", &Canon::shootRate)
        .field("direction", &Canon::direction)
        .field("shootPoint", &Canon::shootPoint)
        .field("bomb", &Canon::bomb);

    registry.add<Bear>("Bear")
        .field("targetMask", &Bear::targetMask)
        .field("moveSpeed", &Bear::moveSpeed)
        .field("blood", &Bear::blood)
        .field("disableCollisionOnDeath", &Bear::disableCollisionOnDeath)
        .operation("Kill", &Bear::Kill);

    registry.add<Guilhotina>("Guilhotina")
        .field("targetMask", &Guilhotina::targetMask)
        .field("width", &Guilhotina::width)
        .field("downSpeed", &Guilhotina::downSpeed)
        .field("knife", &Guilhotina::knife);
    registry.add<Jumper>("Jumper").field("jumpForce", &Jumper::jumpForce);

    registry.add<MoveLoop>("MoveLoop")
        .field("speed", &MoveLoop::speed)
        .field("canMove", &MoveLoop::canMove)
        .field("points", &MoveLoop::points)
        .operation("Trigger", &MoveLoop::Trigger);
    // Declared at global scope, not in Tarnel, hence the leading colons.
    registry.add<::Rotate>("Rotate").field("speed", &::Rotate::speed);

    registry.add<HarmlessTint>("HarmlessTint").field("color", &HarmlessTint::color);
    registry.add<DestroyAfter>("DestroyAfter")
        .field("seconds", &DestroyAfter::seconds)
        .operation("Remove", &DestroyAfter::Remove);
}
