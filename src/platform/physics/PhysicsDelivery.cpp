// Delivery: contacts found in a step reach the behaviours that listen.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ContactListener.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

// Turns queued contacts into calls on listening behaviours. deliver takes the whole queue and
// tells side a, then side b, through deliverTrigger or deliverCollision, which both ask
// receiversOf whom to call. A handler may destroy colliders or behaviours, so both are held by Ref
// and looked up again after a call.
void PhysicsWorld::Impl::deliver() {
    std::vector<ContactEvent> batch;
    // Contacts queued while handlers run land in the now empty `events`, so the loop below never
    // walks a vector that is growing.
    batch.swap(events);
    for (ContactEvent& event : batch) {
        Collider2D* a = event.a.get();
        Collider2D* b = event.b.get();
        if (!a || !b) continue;
        if (event.trigger) {
            deliverTrigger(*a, *b);
            a = event.a.get();
            b = event.b.get();
            if (a && b) deliverTrigger(*b, *a);
            continue;
        }
        std::vector<ContactPoint2D> towardA, towardB;
        for (Vector2 point : event.points) {
            towardA.push_back({point, -event.normal});
            towardB.push_back({point, event.normal});
        }
        // Each side sees the other's velocity relative to its own and a normal pointing toward
        // itself: with normal (1, 0) from a to b, a receives (-1, 0).
        deliverCollision(*a, Collision2D(b, a, event.velocityB - event.velocityA, std::move(towardA)));
        a = event.a.get();
        b = event.b.get();
        if (a && b) deliverCollision(*b, Collision2D(a, b, event.velocityA - event.velocityB, std::move(towardB)));
    }
    batch.clear();
    // Hands the grown storage back for reuse, unless handlers queued new contacts that must be
    // kept.
    if (events.empty()) events.swap(batch);
}

namespace {
// The receivers of a contact: the listening behaviours of the collider's
// object and, if different, of its body's object.
std::vector<Ref<Behaviour>> receiversOf(Collider2D& collider) {
    // The list is complete before a handler runs, so handlers may add or remove components without
    // upsetting the loop.
    std::vector<Ref<Behaviour>> receivers;
    auto collect = [&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& component : object.components()) {
            if (!component->isBehaviour() || component->isMarkedForDestruction()) continue;
            auto* behaviour = static_cast<Behaviour*>(component.get());
            if (dynamic_cast<ContactListener*>(behaviour)) receivers.emplace_back(behaviour);
        }
    };
    collect(collider.gameObject());
    Rigidbody2D* body = collider.attachedRigidbody();
    if (body && &body->gameObject() != &collider.gameObject()) collect(body->gameObject());
    return receivers;
}
}  // namespace

void PhysicsWorld::Impl::deliverTrigger(Collider2D& receiver, Collider2D& other) {
    Ref<Collider2D> otherRef(other);
    for (auto& entry : receiversOf(receiver)) {
        Behaviour* behaviour = entry.get();
        Collider2D* target = otherRef.get();
        if (!behaviour || !target) continue;
        // Not null: receiversOf only admits behaviours that pass this same cast.
        auto* listener = dynamic_cast<ContactListener*>(behaviour);
        engine.guarded(behaviour, "OnTriggerEnter2D", [&] { listener->OnTriggerEnter2D(*target); });
    }
}

void PhysicsWorld::Impl::deliverCollision(Collider2D& receiver, const Collision2D& collision) {
    for (auto& entry : receiversOf(receiver)) {
        Behaviour* behaviour = entry.get();
        if (!behaviour || !collision.collider()) continue;
        auto* listener = dynamic_cast<ContactListener*>(behaviour);
        engine.guarded(behaviour, "OnCollisionEnter2D", [&] { listener->OnCollisionEnter2D(collision); });
    }
}
