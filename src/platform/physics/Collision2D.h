// Collision2D: what a solid contact tells each of its two sides, as seen from
// the receiving side ("other" names the receiver's own collider and body).
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  // points from the other collider toward the receiver
};

class Collision2D {
public:
    Collision2D() = default;
    Collision2D(Collider2D* collider, Collider2D* otherCollider, Vector2 relativeVelocity,
                std::vector<ContactPoint2D> contacts);

    // The other party's collider and body.
    Collider2D* collider() const { return collider_.get(); }
    Rigidbody2D* rigidbody() const { return rigidbody_.get(); }
    // The receiver's own collider and body.
    Collider2D* otherCollider() const { return otherCollider_.get(); }
    Rigidbody2D* otherRigidbody() const { return otherRigidbody_.get(); }
    // The other party's object: its body's object, else its collider's.
    GameObject& gameObject() const;
    Transform& transform() const;
    // The other body's velocity minus the receiver's, at first touch.
    Vector2 relativeVelocity() const { return relativeVelocity_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts_.at(index); }
    const std::vector<ContactPoint2D>& contacts() const { return contacts_; }

private:
    Ref<Collider2D> collider_;
    Ref<Collider2D> otherCollider_;
    Ref<Rigidbody2D> rigidbody_;
    Ref<Rigidbody2D> otherRigidbody_;
    Vector2 relativeVelocity_;
    std::vector<ContactPoint2D> contacts_;
};
