// Joints, and the placement changes the world follows.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

// Creates and destroys the Box2D revolute joints behind HingeJoint2D, and passes a moved object's
// new placement to its bodies and colliders. enable registers a joint and marks it wanted;
// tryCreate builds it only when the bodies it needs exist, and otherwise returns with the wish
// still standing, so it can be called again. Moves enter through transformChanged, which walks the
// object and its descendants.
void PhysicsWorld::Impl::enable(HingeJoint2D& joint) {
    if (joint.isMarkedForDestruction()) return;
    joint.world_ = &owner;
    joints.add(joint);
    joint.wanted_ = true;
    // The anchor is configured on the first enable only; enabling again keeps the values the joint
    // has by then.
    if (!joint.added_) {
        joint.added_ = true;
        if (joint.autoConfigure_) joint.configureConnectedAnchor();
    }
    if (!joint.GetComponent<Rigidbody2D>())
        throw ConfigurationError("HingeJoint2D needs a Rigidbody2D on the same object");
    tryCreate(joint);
}

// Clearing wanted_ first keeps later tryCreate calls from bringing the joint back. It stays listed
// in `joints`.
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
                           inSourceFile(joint.gameObject(), "HingeJoint2D on '" + joint.gameObject().path() +
                                                                "' is connected to its own body"));
        return;
    }
    b2Body* bodyA = connected ? connected->body_ : ground;
    b2Body* bodyB = own->body_;
    Vector2 worldOwn = joint.transform().TransformPoint(joint.anchor_).xy();
    // Without a connected body the connected anchor is already a world point, pinned to `ground`.
    Vector2 worldConnected =
        connected ? connected->transform().TransformPoint(joint.connectedAnchor_).xy() : joint.connectedAnchor_;
    using namespace PhysicsLimits;
    float lowest = std::min(joint.limits_.min, joint.limits_.max);
    float highest = std::max(joint.limits_.min, joint.limits_.max);
    if (!fits(worldOwn, maxCoordinate) || !fits(worldConnected, maxCoordinate) ||
        !within(lowest, -maxRotation, maxRotation) || !within(highest, -maxRotation, maxRotation)) {
        engine.log().write(
            Log::Level::Error,
            inSourceFile(joint.gameObject(), "HingeJoint2D on '" + joint.gameObject().path() +
                                                 "': anchors or limits out of range; the joint does not act"));
        return;
    }
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    // Box2D wants anchors in each body's own frame, so the world points are converted with the
    // bodies' current placement.
    def.localAnchorA = bodyA->GetLocalPoint(toBox2D(worldConnected));
    def.localAnchorB = bodyB->GetLocalPoint(toBox2D(worldOwn));
    // The pose at creation counts as angle zero, and the limits are measured from it: bodies at
    // 1.0 and 0.25 radians give a reference of 0.75.
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = joint.enableCollision_;
    def.enableLimit = joint.useLimits_;
    // Limits may be given in either order: min 30 and max -90 become -90 to 30 degrees, about
    // -1.57 to 0.52 radians.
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
    // Box2D's SayGoodbye is not called for a joint destroyed explicitly, so the pointer is cleared
    // here; that also makes a second call do nothing.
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
            // Colliders are only queued here, while bodies are placed at once.
            if (collider->wanted_) queue(*collider);
        } else if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) {
            if (!rb->body_) continue;
            setNested(*rb, hasBodyAncestor(object));  // the move may be a new parent
            placeBody(*rb);
        }
    }
    // Children move with their parent. They come after the object's own components, so an outer
    // body is placed before the nested ones.
    for (const auto& child : object.children()) walkMoved(*child);
}
