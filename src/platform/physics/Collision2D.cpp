/*
 * Holds one side's view of a contact. Both bodies are looked up once, at construction, so a later
 * change of hierarchy does not alter which bodies the collision names.
 */
#include "platform/physics/Collision2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

Collision2D::Collision2D(Collider2D* collider, Collider2D* otherCollider, Vector2 relativeVelocity,
                         std::vector<ContactPoint2D> contacts)
    : collider_(collider),
      otherCollider_(otherCollider),
      rigidbody_(collider ? collider->attachedRigidbody() : nullptr),
      otherRigidbody_(otherCollider ? otherCollider->attachedRigidbody() : nullptr),
      relativeVelocity_(relativeVelocity),
      contacts_(std::move(contacts)) {}

GameObject& Collision2D::gameObject() const {
    // Without a body the collider must be there, so a default-built Collision2D must not be asked
    // for its object.
    if (Rigidbody2D* body = rigidbody()) return body->gameObject();
    return collider_->gameObject();
}

Transform& Collision2D::transform() const { return gameObject().transform(); }
