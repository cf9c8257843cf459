// The physics world and the bookkeeping between components and Box2D.
//
// Sections, in order: Box2D callbacks (contact start and end, the layer
// filter, destruction); bodies; colliders (built lazily, in a batch when a
// scene is activated and before each step or query); joints; following
// placement changes; the step (moves, Box2D, sweeps of moved bodies, objects
// following bodies); delivery of contacts.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

namespace {
int depthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* p = object.parent(); p; p = p->parent()) ++depth;
    return depth;
}

b2Vec2 gravityOf(const Engine& engine) {
    Vector2 gravity = engine.settings().gravity;
    return PhysicsLimits::fits(gravity, PhysicsLimits::maxGravity) ? toBox2D(gravity) : b2Vec2(0, 0);
}

// Placement of an object about to enter or move in the world.
void requirePlacement(const Transform& transform, const std::string& where) {
    using namespace PhysicsLimits;
    requireVector(transform.position().xy(), maxCoordinate, where, "position");
    require(transform.rotation(), -maxRotation, maxRotation, where, "rotation");
}

std::string bodyLabel(const Component& component) {
    return component.typeName() + " on '" + component.gameObject().path() + "'";
}

// What is wrong with the project's physics settings, or nothing.
std::string settingsProblem(const ProjectSettings& settings) {
    using namespace PhysicsLimits;
    auto outside = [](const char* key, const std::string& value, const std::string& range) {
        return "project settings: '" + std::string(key) + "' is " + value + "; expected " + range;
    };
    if (!within(settings.fixedDeltaTime, minFixedDeltaTime, maxFixedDeltaTime))
        return outside("fixedDeltaTime", number(settings.fixedDeltaTime),
                       number(minFixedDeltaTime) + " to " + number(maxFixedDeltaTime) + " seconds");
    if (!fits(settings.gravity, maxGravity))
        return outside("gravity", "[" + number(settings.gravity.x) + ", " + number(settings.gravity.y) + "]",
                       "each within " + number(-maxGravity) + " to " + number(maxGravity));
    if (settings.velocityIterations < 1 || settings.velocityIterations > maxIterations)
        return outside("velocityIterations", std::to_string(settings.velocityIterations),
                       "1 to " + std::to_string(maxIterations));
    if (settings.positionIterations < 1 || settings.positionIterations > maxIterations)
        return outside("positionIterations", std::to_string(settings.positionIterations),
                       "1 to " + std::to_string(maxIterations));
    return {};
}
}  // namespace

namespace {
// The world of the engine that asked last: every body, collider and hinge a
// scene wakes asks for it. Cleared when that world goes.
PhysicsWorld* lastWorld = nullptr;
}  // namespace

PhysicsWorld& physicsWorld() {
    Engine& engine = Engine::current();
    if (!lastWorld || &lastWorld->engine() != &engine) lastWorld = &engine.module<PhysicsWorld>();
    return *lastWorld;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    engine_.transformPlaced.add(this, [this](Transform& transform) { impl_->transformChanged(transform); });
    // A new scene's shapes are built while its objects are still fresh in
    // the cache, in one batch, rather than at the start of its first step.
    engine_.scenes().onSceneActivated.add(this, [this](Scene&) { impl_->flush(); });
}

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

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::jointCount() const { return impl_->world.GetJointCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }
void PhysicsWorld::flushPending() { impl_->flush(); }

PhysicsWorld::Impl::Impl(PhysicsWorld& owningWorld)
    : owner(owningWorld), engine(owningWorld.engine()), world(gravityOf(owningWorld.engine())) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world.CreateBody(&def);
}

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
    int layerB = fixtureB->GetFilterData().groupIndex;
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return true;
    return engine.settings().layersCollide(layerA, layerB);
}

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
    // Box2D destroys the joints of a body with it: the hinge stops acting.
    auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
    if (hinge && hinge->joint_ == joint) hinge->joint_ = nullptr;
}

void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
    Collider2D* collider = colliderOf(fixture);
    if (!collider) return;
    collider->fixtures_.erase(fixture);
    if (collider->fixtures_.empty()) collider->host_ = nullptr;
}

// Bodies.

bool PhysicsWorld::Impl::hasBodyAncestor(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        if (p->GetComponent<Rigidbody2D>()) return true;
    }
    return false;
}

void PhysicsWorld::Impl::addBody(Rigidbody2D& rb) {
    if (rb.body_ || rb.isMarkedForDestruction()) return;
    Transform& transform = rb.transform();
    requirePlacement(transform, "Rigidbody2D");  // the activation guard names the object
    b2BodyDef def;
    switch (rb.bodyType_) {
        case RigidbodyType2D::Dynamic: def.type = b2_dynamicBody; break;
        case RigidbodyType2D::Kinematic: def.type = b2_kinematicBody; break;
        case RigidbodyType2D::Static: def.type = b2_staticBody; break;
    }
    def.position = toBox2D(transform.position().xy());
    def.angle = transform.rotation() * Mathf::Deg2Rad;
    def.linearVelocity = toBox2D(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = rb.linearDrag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.fixedRotation_;
    def.bullet = rb.collisionDetection_ == CollisionDetectionMode2D::Continuous;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world.CreateBody(&def);
    rb.world_ = &owner;
    follow(rb);
    bodies.add(rb);
    applyMass(rb);
    if (rb.movePosition_ || rb.moveRotation_) movers.emplace_back(rb);

    // The object's colliders now belong to this body and its hinges can act;
    // one pass over the components, as this runs for every body a scene makes.
    GameObject& object = rb.gameObject();
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (c == &rb || c == &transform) continue;
        if (auto* collider = dynamic_cast<Collider2D*>(c)) {
            if (collider->wanted_) queue(*collider);
        } else if (auto* joint = dynamic_cast<HingeJoint2D*>(c)) {
            if (!joint->isMarkedForDestruction()) tryCreate(*joint);
        }
    }
    for (const auto& child : object.children()) adoptBelow(*child);

    std::vector<Ref<HingeJoint2D>> dependents;
    dependents.swap(rb.connectedJoints_);
    for (auto& entry : dependents) {
        HingeJoint2D* joint = entry.get();
        if (!joint || joint->connectedBody_.get() != &rb) continue;
        rb.connectedJoints_.push_back(entry);
        tryCreate(*joint);
    }
}

// Colliders below a new body belong to it; bodies below are nested in it.
void PhysicsWorld::Impl::adoptBelow(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* collider = dynamic_cast<Collider2D*>(component.get())) {
            if (collider->wanted_) queue(*collider);
        } else if (auto* inner = dynamic_cast<Rigidbody2D*>(component.get())) {
            setNested(*inner, true);
        }
    }
    for (const auto& child : object.children()) adoptBelow(*child);
}

void PhysicsWorld::Impl::removeBody(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body) return;
    rb.velocity_ = fromBox2D(body->GetLinearVelocity());
    rb.angularVelocity_ = body->GetAngularVelocity() * Mathf::Rad2Deg;
    std::vector<Collider2D*> attached;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* collider = colliderOf(f);
        if (collider && std::find(attached.begin(), attached.end(), collider) == attached.end())
            attached.push_back(collider);
    }
    for (Collider2D* collider : attached) {
        detach(*collider, false);
        if (collider->wanted_) queue(*collider);  // falls back to another body or a static one
    }
    std::vector<HingeJoint2D*> held;
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        auto* hinge = reinterpret_cast<HingeJoint2D*>(edge->joint->GetUserData().pointer);
        if (hinge) held.push_back(hinge);
    }
    for (HingeJoint2D* hinge : held) destroyJoint(*hinge);
    if (rb.massQueued_) {
        std::erase(massChanged, &rb);
        rb.massQueued_ = false;
    }
    unfollow(rb);
    world.DestroyBody(body);
    rb.body_ = nullptr;
}

void PhysicsWorld::Impl::massChangedOn(Rigidbody2D& rb) {
    if (rb.massQueued_) return;
    rb.massQueued_ = true;
    massChanged.push_back(&rb);
}

void PhysicsWorld::Impl::applyMass(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body) return;
    // Fixtures are made without density (Box2D would redo the mass for each
    // one), so this is where every body type gets its mass from them.
    if (body->GetType() != b2_dynamicBody || rb.useAutoMass_) {
        body->ResetMassData();
        return;
    }
    float mass = std::max(rb.mass_, 0.0001f);
    // b2Vec2's empty constructor leaves the centre unset even under {}.
    b2MassData shapes{};
    shapes.center.SetZero();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData piece;
        f->GetMassData(&piece);
        shapes.mass += piece.mass;
        shapes.center += piece.mass * piece.center;
        shapes.I += piece.I;
    }
    b2MassData data{};
    data.center.SetZero();
    if (shapes.mass > 0) {
        // Same shape of distribution, scaled to the wanted mass.
        float scale = mass / shapes.mass;
        data.mass = mass;
        data.center = (1.0f / shapes.mass) * shapes.center;
        data.I = shapes.I * scale;
    } else {
        data.mass = mass;
    }
    body->SetMassData(&data);
}

void PhysicsWorld::Impl::wakeAround(b2Body& body) {
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    if (!someAsleep) return;  // nothing to wake: no query of the tree
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
        struct Waker : b2QueryCallback {
            bool ReportFixture(b2Fixture* other) override {
                if (other->GetBody()->GetType() == b2_dynamicBody) other->GetBody()->SetAwake(true);
                return true;
            }
        } waker;
        world.QueryAABB(&waker, box);
    }
}

void PhysicsWorld::Impl::placeBody(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body) return;
    Transform& transform = rb.transform();
    try {
        requirePlacement(transform, bodyLabel(rb));
    } catch (const ConfigurationError& error) {
        engine.log().write(Log::Level::Error, std::string(error.what()) + "; the body stays where it was");
        return;
    }
    b2Vec2 position = toBox2D(transform.position().xy());
    float angle = transform.rotation() * Mathf::Deg2Rad;
    b2Vec2 current = body->GetPosition();
    if (std::fabs(current.x - position.x) < 1e-6f && std::fabs(current.y - position.y) < 1e-6f &&
        std::fabs(body->GetAngle() - angle) < 1e-6f)
        return;
    body->SetTransform(position, angle);
    wakeAround(*body);
}

// Colliders.

void PhysicsWorld::Impl::enable(Collider2D& collider) {
    if (collider.isMarkedForDestruction()) return;
    collider.world_ = &owner;
    colliders.add(collider);
    collider.wanted_ = true;
    queue(collider);
}

void PhysicsWorld::Impl::disable(Collider2D& collider) {
    collider.wanted_ = false;
    detach(collider, false);
}

void PhysicsWorld::Impl::queue(Collider2D& collider) {
    if (collider.pending_) return;
    collider.pending_ = true;
    pending.emplace_back(collider);
}

void PhysicsWorld::Impl::flush() {
    if (pending.empty() && massChanged.empty()) return;
    while (!pending.empty()) {
        std::vector<Ref<Collider2D>> batch;
        batch.swap(pending);
        for (auto& entry : batch) {
            Collider2D* collider = entry.get();
            if (!collider) continue;
            collider->pending_ = false;
            build(*collider);
        }
        batch.clear();
        if (pending.empty()) pending.swap(batch);  // keeps the storage for the next changes
    }
    for (size_t i = 0; i < massChanged.size(); ++i) {
        massChanged[i]->massQueued_ = false;
        applyMass(*massChanged[i]);
    }
    massChanged.clear();
}

void PhysicsWorld::Impl::detach(Collider2D& collider, bool carryContacts) {
    // Box2D forgets a shape that has not been through a step by searching
    // all such shapes; a scene taken down before its first step would pay
    // that for every one of them, so their pairs are settled first, once.
    if (unsteppedFixtures > maxUnsteppedFixtures && !collider.fixtures_.empty()) {
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        unsteppedFixtures = 0;
    }
    if (carryContacts) {
        for (const auto& [pair, count] : touching) {
            if (pair.low == collider.instanceId() || pair.high == collider.instanceId()) quietNext.insert(pair);
        }
    }
    b2Body* host = collider.host_;
    for (b2Fixture* fixture : collider.fixtures_) host->DestroyFixture(fixture);
    if (!collider.fixtures_.empty() && host && host != collider.ownBody_) {
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(host->GetUserData().pointer)) massChangedOn(*rb);
    }
    collider.fixtures_.clear();
    collider.host_ = nullptr;
    if (collider.ownBody_) {
        world.DestroyBody(collider.ownBody_);
        collider.ownBody_ = nullptr;
    }
}

void PhysicsWorld::Impl::build(Collider2D& collider) {
    if (!collider.wanted_ || !collider.gameObject().activeInHierarchy()) {
        detach(collider, false);
        return;
    }
    Rigidbody2D* rb = collider.GetComponentInParent<Rigidbody2D>();
    if (rb && !rb->body_) rb = nullptr;
    Transform& transform = collider.transform();
    Affine2 placement = Affine2::of(transform);

    b2Transform frame;
    if (rb) {
        frame = rb->body_->GetTransform();
    } else {
        frame.Set(toBox2D(transform.position().xy()), transform.rotation() * Mathf::Deg2Rad);
    }
    Affine2 pose = placement.then(Affine2::inverseOf(frame));
    float poseValues[6] = {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty};
    bool samePose = true;
    for (int i = 0; i < 6; ++i) samePose = samePose && std::fabs(poseValues[i] - collider.pose_[i]) < 1e-5f;
    bool sameHost = rb ? collider.host_ == rb->body_ : collider.host_ && collider.host_ == collider.ownBody_;

    if (sameHost && samePose && !collider.dirty_ && collider.host_) {
        refreshBuilt(collider, rb != nullptr, frame);
        return;
    }

    detach(collider, sameHost && !collider.dirty_);
    collider.dirty_ = false;
    std::copy(poseValues, poseValues + 6, collider.pose_);

    std::vector<ColliderShape>& outline = outlineScratch;
    collider.shapesInto(outline);
    try {
        checkCollider(collider, outline, pose, frame);
    } catch (const ConfigurationError& error) {
        // Runs inside a step or a query: the collider stays out of the world, the step goes on.
        engine.log().write(Log::Level::Error, std::string(error.what()) + "; the collider stays out of the world");
        return;
    }
    ShapeBuilder& shapes = shapeScratch;
    shapes.clear();
    for (const ColliderShape& shape : outline) shapes.add(shape, pose);
    if (shapes.empty()) return;

    attachShapes(collider, rb, frame, shapes);
}

void PhysicsWorld::Impl::refreshBuilt(Collider2D& collider, bool onBody, const b2Transform& frame) {
    int layer = collider.gameObject().layer();
    for (b2Fixture* fixture : collider.fixtures_) {
        if (fixture->GetFilterData().groupIndex == layer) continue;
        b2Filter filter = fixture->GetFilterData();
        filter.groupIndex = static_cast<int16>(layer);
        fixture->SetFilterData(filter);  // Box2D filters the contacts again
    }
    if (onBody) return;
    b2Body* own = collider.ownBody_;
    b2Vec2 p = own->GetPosition();
    if (std::fabs(p.x - frame.p.x) > 1e-6f || std::fabs(p.y - frame.p.y) > 1e-6f ||
        std::fabs(own->GetAngle() - frame.q.GetAngle()) > 1e-6f) {
        own->SetTransform(frame.p, frame.q.GetAngle());
        wakeAround(*own);
    }
}

void PhysicsWorld::Impl::attachShapes(Collider2D& collider, Rigidbody2D* rb, const b2Transform& frame,
                                      const ShapeBuilder& shapes) {
    b2Body* host = nullptr;
    if (rb) {
        host = rb->body_;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = frame.p;
        def.angle = frame.q.GetAngle();
        collider.ownBody_ = world.CreateBody(&def);
        host = collider.ownBody_;
    }
    b2FixtureDef def;
    def.density = 0;  // set after: the mass is worked out once for the body, below
    def.friction = collider.friction_;
    def.restitution = collider.bounciness_;
    def.isSensor = collider.isTrigger_;
    def.filter.groupIndex = static_cast<int16>(collider.gameObject().layer());
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    auto attach = [&](const b2Shape& shape) {
        def.shape = &shape;
        b2Fixture* fixture = host->CreateFixture(&def);
        fixture->SetDensity(collider.density_);
        ++unsteppedFixtures;
        collider.fixtures_.push_back(fixture);
    };
    for (const auto& shape : shapes.polygons) attach(shape);
    for (const auto& shape : shapes.circles) attach(shape);
    for (const auto& shape : shapes.edges) attach(shape);
    collider.host_ = host;
    if (rb) massChangedOn(*rb);
    wakeAround(*host);
}

void PhysicsWorld::Impl::checkCollider(const Collider2D& collider, const std::vector<ColliderShape>& outline,
                                       const Affine2& pose, const b2Transform& frame) {
    using namespace PhysicsLimits;
    // The common case is all in range: the label (the object's path) is made only to say what is wrong.
    auto inRange = [&] {
        if (!fits(fromBox2D(frame.p), maxCoordinate) || !within(frame.q.GetAngle(), -maxRotation, maxRotation))
            return false;
        for (float value : {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty})
            if (!std::isfinite(value) || std::fabs(value) > maxCoordinate) return false;
        for (const ColliderShape& shape : outline) {
            if (shape.kind == ColliderShape::Kind::Circle &&
                (!within(std::fabs(shape.radius) * pose.maxScale(), 0, maxExtent) ||
                 !fits(pose.apply(shape.center), maxExtent)))
                return false;
            for (Vector2 point : shape.points)
                if (!fits(pose.apply(point), maxExtent)) return false;
        }
        return within(collider.density_, 0, maxMaterial) && within(collider.friction_, 0, maxMaterial) &&
               within(collider.bounciness_, 0, maxMaterial);
    };
    if (inRange()) return;
    std::string where = bodyLabel(collider);
    requireVector(fromBox2D(frame.p), maxCoordinate, where, "position");
    require(frame.q.GetAngle(), -maxRotation, maxRotation, where, "rotation");
    const float values[6] = {pose.a, pose.b, pose.c, pose.d, pose.tx, pose.ty};
    for (float value : values) {
        if (!std::isfinite(value) || std::fabs(value) > maxCoordinate)
            throw ConfigurationError(where + ": its placement (scale or position) is out of range");
    }
    for (const ColliderShape& shape : outline) {
        if (shape.kind == ColliderShape::Kind::Circle) {
            require(std::fabs(shape.radius) * pose.maxScale(), 0, maxExtent, where, "radius");
            requireVector(pose.apply(shape.center), maxExtent, where, "offset");
        }
        for (Vector2 point : shape.points) requireVector(pose.apply(point), maxExtent, where, "points");
    }
    require(collider.density_, 0, maxMaterial, where, "density");
    require(collider.friction_, 0, maxMaterial, where, "friction");
    require(collider.bounciness_, 0, maxMaterial, where, "bounciness");
}

// Joints.

void PhysicsWorld::Impl::enable(HingeJoint2D& joint) {
    if (joint.isMarkedForDestruction()) return;
    joint.world_ = &owner;
    joints.add(joint);
    joint.wanted_ = true;
    if (!joint.added_) {
        joint.added_ = true;
        if (joint.autoConfigure_) joint.configureConnectedAnchor();
    }
    if (!joint.GetComponent<Rigidbody2D>())
        throw ConfigurationError("HingeJoint2D needs a Rigidbody2D on the same object");
    tryCreate(joint);
}

void PhysicsWorld::Impl::disable(HingeJoint2D& joint) {
    joint.wanted_ = false;
    destroyJoint(joint);
}

void PhysicsWorld::Impl::tryCreate(HingeJoint2D& joint) {
    if (joint.joint_ || !joint.wanted_) return;
    Rigidbody2D* own = joint.GetComponent<Rigidbody2D>();
    if (!own || !own->body_) return;
    Rigidbody2D* connected = joint.connectedBody_.get();
    if (joint.hadConnectedBody_ && !connected) return;  // its body is gone: never pin to the world
    if (connected && !connected->body_) return;         // waits for the body to come back
    if (connected == own) {
        engine.log().write(Log::Level::Error,
                           "HingeJoint2D on '" + joint.gameObject().path() + "' is connected to its own body");
        return;
    }
    b2Body* bodyA = connected ? connected->body_ : ground;
    b2Body* bodyB = own->body_;
    Vector2 worldOwn = joint.transform().TransformPoint(joint.anchor_).xy();
    Vector2 worldConnected =
        connected ? connected->transform().TransformPoint(joint.connectedAnchor_).xy() : joint.connectedAnchor_;
    using namespace PhysicsLimits;
    float lowest = std::min(joint.limits_.min, joint.limits_.max);
    float highest = std::max(joint.limits_.min, joint.limits_.max);
    if (!fits(worldOwn, maxCoordinate) || !fits(worldConnected, maxCoordinate) ||
        !within(lowest, -maxRotation, maxRotation) || !within(highest, -maxRotation, maxRotation)) {
        engine.log().write(Log::Level::Error, "HingeJoint2D on '" + joint.gameObject().path() +
                                                  "': anchors or limits out of range; the joint does not act");
        return;
    }
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = bodyA->GetLocalPoint(toBox2D(worldConnected));
    def.localAnchorB = bodyB->GetLocalPoint(toBox2D(worldOwn));
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = joint.enableCollision_;
    def.enableLimit = joint.useLimits_;
    float lower = std::min(joint.limits_.min, joint.limits_.max);
    float upper = std::max(joint.limits_.min, joint.limits_.max);
    def.lowerAngle = lower * Mathf::Deg2Rad;
    def.upperAngle = upper * Mathf::Deg2Rad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&joint);
    joint.joint_ = world.CreateJoint(&def);
}

void PhysicsWorld::Impl::destroyJoint(HingeJoint2D& joint) {
    if (!joint.joint_) return;
    world.DestroyJoint(joint.joint_);
    joint.joint_ = nullptr;
}

// Following placement changes.

void PhysicsWorld::Impl::transformChanged(Transform& transform) {
    if (bodies.empty() && colliders.empty()) return;
    walkMoved(transform.gameObject());
}

void PhysicsWorld::Impl::walkMoved(GameObject& object) {
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (auto* collider = dynamic_cast<Collider2D*>(c)) {
            if (collider->wanted_) queue(*collider);
        } else if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) {
            if (!rb->body_) continue;
            setNested(*rb, hasBodyAncestor(object));  // the move may be a new parent
            placeBody(*rb);
        }
    }
    for (const auto& child : object.children()) walkMoved(*child);
}

// The step.

void PhysicsWorld::Impl::step(float dt) {
    flush();
    world.SetGravity(gravityOf(engine));

    // Locals that borrow the storage of the last step: contact handlers may
    // run a step of their own, so the lists cannot simply be members.
    std::vector<Move> moves;
    moves.swap(moveStorage);
    std::vector<Ref<Rigidbody2D>> requested;
    requested.swap(movers);
    for (auto& entry : requested) {
        Rigidbody2D* rb = entry.get();
        if (!rb || !rb->body_ || (!rb->movePosition_ && !rb->moveRotation_)) continue;
        b2Body* body = rb->body_;
        Move move{entry,
                  body->GetTransform(),
                  body->GetPosition(),
                  body->GetAngle(),
                  body->GetLinearVelocity(),
                  body->GetAngularVelocity()};
        if (rb->movePosition_) move.target = toBox2D(*rb->movePosition_);
        if (rb->moveRotation_) move.targetAngle = *rb->moveRotation_ * Mathf::Deg2Rad;
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
        if (body->GetType() == b2_staticBody) continue;
        b2Vec2 velocity = (1.0f / dt) * (move.target - body->GetPosition());
        float angular = (move.targetAngle - body->GetAngle()) / dt;
        if (body->GetType() == b2_dynamicBody) {
            // Undo what the step adds, so the body lands on the target.
            velocity =
                (1.0f + dt * body->GetLinearDamping()) * velocity - (dt * body->GetGravityScale()) * world.GetGravity();
            angular *= 1.0f + dt * body->GetAngularDamping();
        }
        body->SetLinearVelocity(velocity);
        body->SetAngularVelocity(angular);
        body->SetAwake(true);
        moves.push_back(move);
    }
    requested.clear();
    if (movers.empty()) movers.swap(requested);

    quiet.swap(quietNext);
    quietNext.clear();
    swept.clear();
    stepping = true;
    world.Step(dt, engine.settings().velocityIterations, engine.settings().positionIterations);
    stepping = false;
    unsteppedFixtures = 0;
    quiet.clear();

    for (const Move& move : moves) {
        Rigidbody2D* rb = move.body.get();
        if (!rb || !rb->body_) continue;
        b2Body* body = rb->body_;
        if (body->GetType() == b2_kinematicBody) body->SetTransform(move.target, move.targetAngle);
        sweep(move, dt);
        body->SetLinearVelocity(move.savedVelocity);
        body->SetAngularVelocity(move.savedAngularVelocity);
    }
    moves.clear();
    moveStorage.swap(moves);
    // Box2D will see these overlaps begin in the next step; they were told now.
    for (const ColliderPair& pair : swept) quietNext.insert(pair);

    syncObjects();
    deliver();
}

bool PhysicsWorld::Impl::pairCanTouch(const b2Fixture& a, const b2Fixture& b) const {
    const b2Body* bodyA = a.GetBody();
    const b2Body* bodyB = b.GetBody();
    if (bodyA == bodyB) return false;
    if (bodyA->GetType() != b2_dynamicBody && bodyB->GetType() != b2_dynamicBody) return false;
    for (const b2JointEdge* edge = bodyA->GetJointList(); edge; edge = edge->next) {
        if (edge->other == bodyB && !edge->joint->GetCollideConnected()) return false;
    }
    return const_cast<Impl*>(this)->ShouldCollide(const_cast<b2Fixture*>(&a), const_cast<b2Fixture*>(&b));
}

void PhysicsWorld::Impl::sweep(const Move& move, float dt) {
    b2Body* body = move.body->body_;
    b2Transform end = body->GetTransform();
    b2Vec2 travel = end.p - move.start.p;
    if (travel.LengthSquared() < b2_linearSlop * b2_linearSlop) return;
    Vector2 moverVelocity = fromBox2D((1.0f / dt) * travel);

    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        Collider2D* mover = colliderOf(fixture);
        if (!mover) continue;
        const b2Shape* shape = fixture->GetShape();
        b2AABB from, to;
        shape->ComputeAABB(&from, move.start, 0);
        shape->ComputeAABB(&to, end, 0);
        b2AABB path;
        path.Combine(from, to);

        for (b2Fixture* other : fixturesTouching(path)) {
            Collider2D* target = colliderOf(other);
            if (!target || target == mover || !pairCanTouch(*fixture, *other)) continue;
            ColliderPair pair(*mover, *target);
            if (touching.count(pair) || swept.count(pair)) continue;
            const b2Transform& otherFrame = other->GetBody()->GetTransform();
            // Overlapping at the start: Box2D's own contact covers it.
            if (shapesOverlap(*shape, move.start, *other->GetShape(), otherFrame)) continue;
            b2ShapeCastInput input;
            input.proxyA.Set(other->GetShape(), 0);
            input.proxyB.Set(shape, 0);
            input.transformA = otherFrame;
            input.transformB = move.start;
            input.translationB = travel;
            b2ShapeCastOutput output;
            if (!b2ShapeCast(&output, &input)) continue;
            swept.insert(pair);
            ContactEvent event;
            event.a = mover;
            event.b = target;
            event.trigger = fixture->IsSensor() || other->IsSensor();
            event.velocityA = moverVelocity;
            event.velocityB = fromBox2D(other->GetBody()->GetLinearVelocity());
            if (!event.trigger) {
                event.points.push_back(fromBox2D(output.point));
                event.normal = -fromBox2D(output.normal);
            }
            events.push_back(std::move(event));
        }
    }
}

void PhysicsWorld::Impl::follow(Rigidbody2D& rb) {
    if (rb.followSlot_ >= 0) return;
    rb.followSlot_ = static_cast<int>(followers.size());
    followers.push_back({&rb, rb.body_, &rb.transform(), true, hasBodyAncestor(rb.gameObject())});
}

void PhysicsWorld::Impl::unfollow(Rigidbody2D& rb) {
    if (rb.followSlot_ < 0) return;
    followers[static_cast<size_t>(rb.followSlot_)] = Follower{};
    rb.followSlot_ = -1;
    followerHoles = true;
}

void PhysicsWorld::Impl::setNested(Rigidbody2D& rb, bool nested) {
    if (rb.followSlot_ >= 0) followers[static_cast<size_t>(rb.followSlot_)].nested = nested;
}

void PhysicsWorld::Impl::writePlacement(const Follower& follower) {
    b2Body* body = follower.body;
    follower.transform->setWorldPlacementFromPhysics(fromBox2D(body->GetPosition()), body->GetAngle() * Mathf::Rad2Deg);
}

void PhysicsWorld::Impl::syncObjects() {
    if (followerHoles) {
        std::erase_if(followers, [](const Follower& follower) { return !follower.rb; });
        for (size_t i = 0; i < followers.size(); ++i) followers[i].rb->followSlot_ = static_cast<int>(i);
        followerHoles = false;
    }
    nestedScratch.clear();
    someAsleep = false;
    const size_t count = followers.size();
    for (size_t i = 0; i < count; ++i) {
        // What the placements ahead read is fetched while this one is made:
        // the body and the transform, then (once the transform is in) the
        // head of its object, where the link to the parent is.
        if (i + 16 < count) {
            __builtin_prefetch(followers[i + 16].body);
            __builtin_prefetch(followers[i + 16].transform, 1);
        }
        if (i + 8 < count) {
            const char* object = reinterpret_cast<const char*>(&followers[i + 8].transform->gameObject());
            for (int offset = 0; offset <= 128; offset += 64) __builtin_prefetch(object + offset);
        }
        Follower& follower = followers[i];
        b2Body* body = follower.body;
        if (body->GetType() == b2_staticBody) continue;
        bool awake = body->IsAwake();
        if (!awake && body->GetType() == b2_dynamicBody) someAsleep = true;
        // A body that fell asleep in this step still moved in it.
        if (!awake && !follower.wasAwake) continue;
        follower.wasAwake = awake;
        if (follower.nested) {
            nestedScratch.push_back(&follower);
            continue;
        }
        writePlacement(follower);
    }
    if (nestedScratch.empty()) return;
    // Outer bodies first, so an inner one is placed against its parent's new place.
    std::stable_sort(nestedScratch.begin(), nestedScratch.end(), [](const Follower* x, const Follower* y) {
        return depthOf(x->rb->gameObject()) < depthOf(y->rb->gameObject());
    });
    for (const Follower* follower : nestedScratch) writePlacement(*follower);
}

// Delivery.

void PhysicsWorld::Impl::deliver() {
    std::vector<ContactEvent> batch;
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
        deliverCollision(*a, Collision2D(b, a, event.velocityB - event.velocityA, std::move(towardA)));
        a = event.a.get();
        b = event.b.get();
        if (a && b) deliverCollision(*b, Collision2D(a, b, event.velocityA - event.velocityB, std::move(towardB)));
    }
    batch.clear();
    if (events.empty()) events.swap(batch);
}

namespace {
// The receivers of a contact: behaviours of the collider's object and, if
// different, of its body's object that override the callback.
std::vector<Ref<Behaviour>> receiversOf(Collider2D& collider, uint32_t callback) {
    std::vector<Ref<Behaviour>> receivers;
    auto collect = [&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& component : object.components()) {
            if (!component->isBehaviour() || component->isMarkedForDestruction()) continue;
            auto* behaviour = static_cast<Behaviour*>(component.get());
            if (behaviour->callbacks() & callback) receivers.emplace_back(behaviour);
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
    for (auto& entry : receiversOf(receiver, Callback::OnTriggerEnter2D)) {
        Behaviour* behaviour = entry.get();
        Collider2D* target = otherRef.get();
        if (!behaviour || !target) continue;
        engine.guarded(behaviour, "OnTriggerEnter2D", [&] { behaviour->OnTriggerEnter2D(*target); });
    }
}

void PhysicsWorld::Impl::deliverCollision(Collider2D& receiver, const Collision2D& collision) {
    for (auto& entry : receiversOf(receiver, Callback::OnCollisionEnter2D)) {
        Behaviour* behaviour = entry.get();
        if (!behaviour || !collision.collider()) continue;
        engine.guarded(behaviour, "OnCollisionEnter2D", [&] { behaviour->OnCollisionEnter2D(collision); });
    }
}
