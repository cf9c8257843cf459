// Inside the physics layer: the Box2D world and the bookkeeping that ties
// bodies, fixtures and joints to their components. Only the physics sources
// include this header (it brings in Box2D).
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PhysicsLimits.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

inline b2Vec2 toBox2D(Vector2 v) { return {v.x, v.y}; }
inline Vector2 fromBox2D(b2Vec2 v) { return {v.x, v.y}; }

inline int depthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* p = object.parent(); p; p = p->parent()) ++depth;
    return depth;
}

inline b2Vec2 gravityOf(const Engine& engine) {
    Vector2 gravity = engine.settings().gravity;
    return PhysicsLimits::fits(gravity, PhysicsLimits::maxGravity) ? toBox2D(gravity) : b2Vec2(0, 0);
}

// Placement of an object about to enter or move in the world.
inline void requirePlacement(const Transform& transform, const std::string& where) {
    using namespace PhysicsLimits;
    requireVector(transform.position().xy(), maxCoordinate, where, "position");
    require(transform.rotation(), -maxRotation, maxRotation, where, "rotation");
}

inline std::string bodyLabel(const Component& component) {
    return component.typeName() + " on '" + component.gameObject().path() + "'";
}

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The larger of the two axis scales (how circles grow).
    float maxScale() const;
    bool nearlyEquals(const Affine2& other) const;
    static Affine2 of(const Transform& transform);
    // The map from world space into a Box2D body frame.
    static Affine2 inverseOf(const b2Transform& frame);
    Affine2 then(const Affine2& outer) const;  // outer ∘ this
};

// Unordered pair of colliders by instance id.
struct ColliderPair {
    uint64_t low = 0;
    uint64_t high = 0;
    ColliderPair(const Collider2D& a, const Collider2D& b);
    bool operator==(const ColliderPair&) const = default;
};

struct ColliderPairHash {
    size_t operator()(const ColliderPair& pair) const {
        return std::hash<uint64_t>()(pair.low * 0x9E3779B97F4A7C15ull ^ pair.high);
    }
};

// Turns collider geometry (already in a body's frame) into Box2D shapes.
// Polygons are checked and split into convex pieces of at most 8 corners.
// Kept by the world and reused, so building a collider allocates nothing once
// the lists have grown.
struct ShapeBuilder {
    std::vector<b2PolygonShape> polygons;
    std::vector<b2CircleShape> circles;
    std::vector<b2EdgeShape> edges;

    void clear();
    void add(const ColliderShape& shape, const Affine2& toBody);
    bool empty() const { return polygons.empty() && circles.empty() && edges.empty(); }

private:
    // A convex piece, welded unless it already is; false when Box2D could not take it.
    bool addPiece(const std::vector<Vector2>& piece, bool alreadyWelded);
    void addConvex(const b2Vec2* points, int count);
    std::vector<Vector2> ring_;
    // The last convex piece and its Box2D shape: the links of a rope are the
    // same box over and over.
    b2Vec2 lastPoints_[b2_maxPolygonVertices];
    int lastCount_ = 0;
    b2PolygonShape lastShape_;
};

// Whether two shapes overlap, measuring their true outlines (Box2D keeps a
// thin skin around polygons that queries must not count).
bool shapesOverlap(const b2Shape& a, const b2Transform& frameA, const b2Shape& b, const b2Transform& frameB);

// Components that hold a pointer to the world, each knowing its place in
// the list, so joining and leaving cost no search and no allocation.
template <class T, int T::*Slot>
class Members {
public:
    void add(T& item) {
        if (item.*Slot >= 0) return;
        item.*Slot = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void remove(T& item) {
        int slot = item.*Slot;
        if (slot < 0) return;
        T* last = items_.back();
        items_[static_cast<size_t>(slot)] = last;
        last->*Slot = slot;
        items_.pop_back();
        item.*Slot = -1;
    }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

inline Collider2D* colliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Impl(PhysicsWorld& owner);
    ~Impl() override;

    PhysicsWorld& owner;
    Engine& engine;
    b2World world;
    b2Body* ground = nullptr;  // the fixed point of joints without a connected body

    // Components that hold a pointer to this world.
    Members<Rigidbody2D, &Rigidbody2D::worldSlot_> bodies;
    Members<Collider2D, &Collider2D::worldSlot_> colliders;
    Members<HingeJoint2D, &HingeJoint2D::worldSlot_> joints;

    std::vector<Ref<Collider2D>> pending;
    std::vector<Ref<Rigidbody2D>> movers;

    struct ContactEvent {
        Ref<Collider2D> a;
        Ref<Collider2D> b;
        bool trigger = false;
        Vector2 velocityA;
        Vector2 velocityB;
        std::vector<Vector2> points;
        Vector2 normal;  // from a toward b
    };
    std::vector<ContactEvent> events;
    // Fixture contacts touching now, per collider pair (a polygon may be
    // several fixtures; the pair enters once).
    std::unordered_map<ColliderPair, int, ColliderPairHash> touching;
    // Pairs whose next Box2D contact start is not news: found by a sweep of
    // the previous step, or carried over a rebuild of the same shapes.
    std::unordered_set<ColliderPair, ColliderPairHash> quiet;
    std::unordered_set<ColliderPair, ColliderPairHash> quietNext;
    std::unordered_set<ColliderPair, ColliderPairHash> swept;
    // Bodies whose fixtures changed: their mass is worked out once, after the flush.
    std::vector<Rigidbody2D*> massChanged;
    void massChangedOn(Rigidbody2D& body);
    // Whether a dynamic body may sleep. Bodies fall asleep only in a step, so
    // the follow after each step finds out, and until then nothing new sleeps.
    bool someAsleep = false;
    // Fixtures made since the last step, and how many may wait for it before
    // taking one of them out settles their pairs (see detach).
    size_t unsteppedFixtures = 0;
    static constexpr size_t maxUnsteppedFixtures = 1000;

    // Bodies whose objects follow them after each step, with what the
    // follow reads kept side by side so the walk stays in a few cache lines.
    struct Follower {
        Rigidbody2D* rb = nullptr;  // null: left (a hole until the next compaction)
        b2Body* body = nullptr;
        Transform* transform = nullptr;
        bool wasAwake = true;
        bool nested = false;  // an ancestor has a Rigidbody2D too: placed after it
    };
    std::vector<Follower> followers;
    bool followerHoles = false;
    std::vector<Follower*> nestedScratch;
    void follow(Rigidbody2D& body);
    void unfollow(Rigidbody2D& body);
    void setNested(Rigidbody2D& body, bool nested);
    bool stepping = false;
    std::string settingsProblem;  // the last one logged, so it is said once

    // Box2D callbacks.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    // Bodies.
    void addBody(Rigidbody2D& body);
    void adoptBelow(GameObject& object);
    // `requeue`: its colliders fall back to another body or a static one.
    void removeBody(Rigidbody2D& body, bool requeue = true);
    void applyMass(Rigidbody2D& body);
    void placeBody(Rigidbody2D& body);
    void wakeAround(b2Body& body);
    static bool hasBodyAncestor(const GameObject& object);

    // Colliders.
    void enable(Collider2D& collider);
    void disable(Collider2D& collider);
    void queue(Collider2D& collider);
    void build(Collider2D& collider);
    // The shapes stand as built: the layer filter follows the object, and a
    // static collider's own body follows its object as a whole.
    void refreshBuilt(Collider2D& collider, bool onBody, const b2Transform& frame);
    // Fixtures for the shapes, on the body or on a new static body of the
    // collider's own at `frame`.
    void attachShapes(Collider2D& collider, Rigidbody2D* rb, const b2Transform& frame, const ShapeBuilder& shapes);
    // Throws a configuration error when the collider's values are out of range for Box2D.
    static void checkCollider(const Collider2D& collider, const std::vector<ColliderShape>& outline,
                              const Affine2& pose, const b2Transform& frame);
    void detach(Collider2D& collider, bool carryContacts);
    void flush();

    // Joints.
    void enable(HingeJoint2D& joint);
    void disable(HingeJoint2D& joint);
    void tryCreate(HingeJoint2D& joint);
    void destroyJoint(HingeJoint2D& joint);

    // The step.
    void transformChanged(Transform& transform);
    void walkMoved(GameObject& object);
    void step(float dt);
    void syncObjects();
    static void writePlacement(const Follower& follower);
    struct Move {
        Ref<Rigidbody2D> body;
        b2Transform start;
        b2Vec2 target;
        float targetAngle;
        b2Vec2 savedVelocity;
        float savedAngularVelocity;
    };
    std::vector<Move> moveStorage;
    void sweep(const Move& move, float dt);
    bool pairCanTouch(const b2Fixture& a, const b2Fixture& b) const;
    void deliver();
    void deliverTrigger(Collider2D& receiver, Collider2D& other);
    void deliverCollision(Collider2D& receiver, const Collision2D& collision);

    // Queries.
    LayerMask defaultMask() const;
    // Every fixture whose box touches `box`; the list is reused by the next call.
    const std::vector<b2Fixture*>& fixturesTouching(const b2AABB& box);
    std::vector<b2Fixture*> queryScratch;
    // Reused by every collider build.
    std::vector<ColliderShape> outlineScratch;
    ShapeBuilder shapeScratch;
};

PhysicsWorld& physicsWorld();
