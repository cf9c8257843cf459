// Collider2D: the shapes of a body, or of a fixed body of their own.
//
// A collider attaches to the nearest Rigidbody2D on its object or an
// ancestor; without one it becomes a static body. Disabling the collider or
// deactivating its object takes it out of the world; bringing it back makes
// every overlap it finds count as a new, entering contact. `isTrigger` makes
// it a sensor: it reports contacts but does not push. The collision matrix
// sees the object's layer as it was when the collider was last enabled,
// placed or reshaped (the contact filter is too hot to read objects).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class b2Body;
class b2Fixture;
class PhysicsWorld;
class Rigidbody2D;

// An axis-aligned box in world space: where a collider reaches, for
// placement and overlap checks by game code.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 point) const;
};

// One piece of collider geometry in its object's local space (offset applied).
struct ColliderShape {
    enum class Kind { Polygon, Circle, Edges };
    Kind kind = Kind::Polygon;
    std::vector<Vector2> points;  // polygon corners (any order) or edge chain
    Vector2 center;               // circle
    float radius = 0;             // circle
};

// The Box2D fixtures of a collider: nearly always one, held without a heap block.
class FixtureList {
public:
    b2Fixture* const* begin() const { return many_.empty() ? &one_ : many_.data(); }
    b2Fixture* const* end() const { return many_.empty() ? &one_ + (one_ ? 1 : 0) : many_.data() + many_.size(); }
    bool empty() const { return !one_ && many_.empty(); }
    void push_back(b2Fixture* fixture);
    void erase(b2Fixture* fixture);
    void clear() {
        one_ = nullptr;
        many_.clear();
    }

private:
    b2Fixture* one_ = nullptr;      // the only one, while there is at most one
    std::vector<b2Fixture*> many_;  // all of them, once there are more
};

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 value);
    // Surface and mass properties; the defaults stand for a collider without a material.
    float density() const { return density_; }
    void setDensity(float value);
    float friction() const { return friction_; }
    void setFriction(float value);
    float bounciness() const { return bounciness_; }
    void setBounciness(float value);

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shapes at the object's current placement.
    Bounds bounds() const;
    // Whether the world point lies inside the shapes (in the world now).
    bool OverlapPoint(Vector2 point) const;

    // The geometry in the object's local space, offset included.
    virtual std::vector<ColliderShape> shapes() const = 0;
    // The same into a list kept by the caller, reusing its storage.
    virtual void shapesInto(std::vector<ColliderShape>& out) const { out = shapes(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void onMarkedForDestruction() override;
    // Subclasses call this when their geometry changes.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vector2 offset_;
    float density_ = 1.0f;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    PhysicsWorld* world_ = nullptr;
    FixtureList fixtures_;
    int worldSlot_ = -1;         // place in the world's list of its colliders
    b2Body* host_ = nullptr;     // the body the fixtures are on
    b2Body* ownBody_ = nullptr;  // static body of a collider without Rigidbody2D
    // Placement of the shapes in the host body's frame when they were built
    // (2D affine: a b c d tx ty), to tell a real move from a no-op.
    float pose_[6] = {};
    bool wanted_ = false;   // enabled, active and not being destroyed
    bool pending_ = false;  // queued for (re)building before the next step or query
    bool dirty_ = true;     // geometry or material changed since it was built
};
