// Bodies: a Rigidbody2D enters the world, takes the colliders and hinges
// of its object and those below, and leaves with them.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <unordered_set>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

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

void PhysicsWorld::Impl::removeBody(Rigidbody2D& rb, bool requeue) {
    b2Body* body = rb.body_;
    if (!body) return;
    rb.velocity_ = fromBox2D(body->GetLinearVelocity());
    rb.angularVelocity_ = body->GetAngularVelocity() * Mathf::Rad2Deg;
    // The body's fixtures go with it, all at once: destroyed one by one,
    // Box2D would work the mass out anew from the rest after each, which
    // grows with the square of the colliders on the body.
    std::vector<Collider2D*> attached;
    std::unordered_set<Collider2D*> seen;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* collider = colliderOf(f);
        if (collider && seen.insert(collider).second) attached.push_back(collider);
    }
    if (unsteppedFixtures > maxUnsteppedFixtures && !attached.empty()) {
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        unsteppedFixtures = 0;
    }
    for (Collider2D* collider : attached) {
        collider->fixtures_.clear();
        collider->host_ = nullptr;
        if (requeue && collider->wanted_) queue(*collider);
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
        engine.log().write(Log::Level::Error,
                           inSourceFile(rb.gameObject(), std::string(error.what()) + "; the body stays where it was"));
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
