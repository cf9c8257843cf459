// The physics world and the bookkeeping between components and Box2D.
//
// This file: the world's life, its settings check and Box2D's callbacks
// (contact start and end, the layer filter, destruction). The rest of the
// world, one file a concern: PhysicsBodies.cpp (bodies), PhysicsColliders.cpp
// (colliders, built lazily, in a batch when a scene is activated and before
// each step or query), PhysicsJoints.cpp (joints and following placement
// changes), PhysicsStep.cpp (moves, Box2D, sweeps of moved bodies, objects
// following bodies) and PhysicsDelivery.cpp (contacts to behaviours).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

namespace {
// What is wrong with the project's physics settings, or nothing. (Texts
// start as strings: GCC 12 warns of an overlap that cannot happen when a
// literal is put before a temporary string.)
std::string settingsProblem(const ProjectSettings& settings) {
    using namespace PhysicsLimits;
    auto outside = [](const char* key, const std::string& value, const std::string& range) {
        return std::string("project settings: '") + std::string(key) + "' is " + value + "; expected " + range;
    };
    if (!within(settings.fixedDeltaTime, minFixedDeltaTime, maxFixedDeltaTime))
        return outside("fixedDeltaTime", number(settings.fixedDeltaTime),
                       number(minFixedDeltaTime) + " to " + number(maxFixedDeltaTime) + " seconds");
    if (!fits(settings.gravity, maxGravity))
        return outside("gravity",
                       std::string("[") + number(settings.gravity.x) + ", " + number(settings.gravity.y) + "]",
                       std::string("each within ") + number(-maxGravity) + " to " + number(maxGravity));
    if (settings.velocityIterations < 1 || settings.velocityIterations > maxIterations)
        return outside("velocityIterations", std::to_string(settings.velocityIterations),
                       std::string("1 to ") + std::to_string(maxIterations));
    if (settings.positionIterations < 1 || settings.positionIterations > maxIterations)
        return outside("positionIterations", std::to_string(settings.positionIterations),
                       std::string("1 to ") + std::to_string(maxIterations));
    return {};
}

// The world of the engine that asked last: every body, collider and hinge a
// scene wakes asks for it. Cleared when that world goes.
PhysicsWorld* lastWorld = nullptr;
}  // namespace

// The cache is keyed by the engine, so when a different engine becomes current the next call looks
// its world up afresh. The comparison reads through lastWorld, which is why the destructor has to
// clear it.
PhysicsWorld& physicsWorld() {
    Engine& engine = Engine::current();
    if (!lastWorld || &lastWorld->engine() != &engine) lastWorld = &engine.module<PhysicsWorld>();
    return *lastWorld;
}

// The Impl constructor calls back into engine() on this half-built object, so engine_ has to be
// initialised before impl_. Both subscriptions are registered under this, the key the destructor
// removes them by.
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    engine_.transformPlaced.add(this, [this](Transform& transform) { impl_->transformChanged(transform); });
    // A new scene's shapes are built while its objects are still fresh in
    // the cache, in one batch, rather than at the start of its first step.
    engine_.scenes().onSceneActivated.add(this, [this](Scene&) { impl_->flush(); });
}

// The handlers capture this and use impl_, so they are removed in the destructor body, before the
// members are destroyed. A transform placed after that no longer reaches this world.
PhysicsWorld::~PhysicsWorld() {
    if (lastWorld == this) lastWorld = nullptr;
    engine_.transformPlaced.removeAll(this);
    engine_.scenes().onSceneActivated.removeAll(this);
}

void PhysicsWorld::physicsStep() { step(engine_.fixedDeltaTime()); }

void PhysicsWorld::step(float dt) {
    // Settings out of range stop the simulation, said once, never the program.
    std::string problem = settingsProblem(engine_.settings());
    if (problem.empty() &&
        !PhysicsLimits::within(dt, PhysicsLimits::minFixedDeltaTime, PhysicsLimits::maxFixedDeltaTime))
        problem = "a physics step of " + PhysicsLimits::number(dt) + " seconds";
    if (!problem.empty()) {
        if (problem != impl_->settingsProblem)
            engine_.log().write(Log::Level::Error, "Physics does not step: " + problem);
        impl_->settingsProblem = problem;
        return;
    }
    impl_->settingsProblem.clear();
    ++steps_;  // contact handlers see the number of the step that found them
    impl_->step(dt);
}

// Counts Box2D bodies, not Rigidbody2D components. The ground body is included, so an empty world
// reports 1, and a built collider without a Rigidbody2D adds a static body of its own.
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::jointCount() const { return impl_->world.GetJointCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }
void PhysicsWorld::flushPending() { impl_->flush(); }

// The ground is a static body with no shapes, left at the origin with no rotation. A hinge without
// a connected body is pinned to it, so its local points are the same as world points.
PhysicsWorld::Impl::Impl(PhysicsWorld& owningWorld)
    : owner(owningWorld), engine(owningWorld.engine()), world(gravityOf(owningWorld.engine())) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world.CreateBody(&def);
}

// Components can outlive this world, so each one still listed loses its pointers into Box2D here.
// Nothing is destroyed piece by piece, since the b2World member frees its bodies, fixtures and
// joints as it goes.
PhysicsWorld::Impl::~Impl() {
    // The world goes before the components that still point into it.
    for (Collider2D* collider : colliders) {
        collider->worldSlot_ = -1;
        collider->fixtures_.clear();
        collider->host_ = nullptr;
        collider->ownBody_ = nullptr;
        collider->world_ = nullptr;
        collider->pending_ = false;
    }
    for (Rigidbody2D* body : bodies) {
        body->worldSlot_ = -1;
        body->followSlot_ = -1;
        body->massQueued_ = false;
        body->body_ = nullptr;
        body->world_ = nullptr;
    }
    followers.clear();
    for (HingeJoint2D* joint : joints) {
        joint->worldSlot_ = -1;
        joint->joint_ = nullptr;
        joint->world_ = nullptr;
    }
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
}

// Box2D callbacks.

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = colliderOf(fixtureA);
    Collider2D* b = colliderOf(fixtureB);
    if (!a || !b || a == b) return;
    ColliderPair pair(*a, *b);
    if (touching[pair]++ > 0) return;
    if (quiet.count(pair) || swept.count(pair)) return;
    ContactEvent event;
    event.a = a;
    event.b = b;
    event.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    event.velocityA = fromBox2D(fixtureA->GetBody()->GetLinearVelocity());
    event.velocityB = fromBox2D(fixtureB->GetBody()->GetLinearVelocity());
    if (!event.trigger) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        event.normal = fromBox2D(manifold.normal);
        for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
            event.points.push_back(fromBox2D(manifold.points[i]));
    }
    events.push_back(std::move(event));
}

// Lowers the count that BeginContact raised and forgets the pair at zero. With two fixture pairs
// touching, the first end leaves 1, so a piece that lifts and lands again makes no new event while
// the other still touches.
void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    Collider2D* a = colliderOf(contact->GetFixtureA());
    Collider2D* b = colliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    auto found = touching.find(ColliderPair(*a, *b));
    if (found == touching.end()) return;
    if (--found->second <= 0) touching.erase(found);
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // Each fixture carries its object's layer in its filter (see build), so
    // this hot test stays inside Box2D's own memory.
    int layerA = fixtureA->GetFilterData().groupIndex;
    // The group index carries a layer here, not Box2D's usual group meaning, which works because
    // this filter replaces the default one. A value outside 0 to 31 cannot be looked up in the
    // layer settings, so such a fixture collides with everything.
    int layerB = fixtureB->GetFilterData().groupIndex;
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return true;
    return engine.settings().layersCollide(layerA, layerB);
}

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
    // Box2D destroys the joints of a body with it: the hinge stops acting.
    auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    // Clearing the pointer keeps destroyJoint from destroying the joint a second time, and lets
    // tryCreate make a new one once both bodies exist again.
    if (hinge && hinge->joint_ == joint) hinge->joint_ = nullptr;
}

// Called for fixtures that go down with their body. The collider must drop these pointers, or a
// later detach would hand freed fixtures to Box2D; when the last one is gone the host pointer is
// stale too.
void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
    Collider2D* collider = colliderOf(fixture);
    if (!collider) return;
    collider->fixtures_.erase(fixture);
    if (collider->fixtures_.empty()) collider->host_ = nullptr;
}
