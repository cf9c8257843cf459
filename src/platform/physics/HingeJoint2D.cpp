/*
 * Keeps the settings of a pin joint and carries them to a Box2D revolute joint made by the physics
 * world. Changing the connected body, an anchor or the collision flag destroys that joint and
 * tries to create it again, while limits are changed in place on a live one. The connected anchor
 * is worked out before the rebuild, so that the new joint can start from it.
 */
#include "platform/physics/HingeJoint2D.h"

#include <algorithm>

#include "platform/core/DataFile.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

JointAngleLimits2D FieldCodec<JointAngleLimits2D>::read(const Json& v, FieldContext& context) {
    JointAngleLimits2D limits;
    RecordReader record(v, context);
    record.field("min", limits.min);
    record.field("max", limits.max);
    record.finish();
    return limits;
}

void dumpValue(JointAngleLimits2D limits, Json& out) {
    out = Json::object();
    dumpValue(limits.min, out["min"]);
    dumpValue(limits.max, out["max"]);
}

HingeJoint2D::~HingeJoint2D() {
    if (!world_) return;
    world_->impl().destroyJoint(*this);
    world_->impl().joints.remove(*this);
}

void HingeJoint2D::OnEnable() { physicsWorld().impl().enable(*this); }

void HingeJoint2D::OnDisable() {
    if (world_) world_->impl().disable(*this);
}

void HingeJoint2D::onMarkedForDestruction() {
    if (world_) world_->impl().disable(*this);
}

void HingeJoint2D::configureConnectedAnchor() {
    // One world point seen from both sides: without turn or scale, anchor (1, 0) on an object at
    // (2, 3) pins (3, 3), which is (-1, 3) for a connected body at (4, 0).
    Vector3 pinned = transform().TransformPoint(anchor_);
    Rigidbody2D* connected = connectedBody_.get();
    connectedAnchor_ = connected ? connected->transform().InverseTransformPoint(pinned).xy() : pinned.xy();
}

void HingeJoint2D::rebuild() {
    if (!world_) return;
    world_->impl().destroyJoint(*this);
    world_->impl().tryCreate(*this);
}

void HingeJoint2D::setConnectedBody(Ref<Rigidbody2D> body) {
    Rigidbody2D* next = body.get();
    connectedBody_ = next;
    // Passing null clears the flag, so a joint disconnected on purpose is told apart from one
    // whose body was destroyed.
    hadConnectedBody_ = next != nullptr;
    // The body tells its joints when it comes (back) into the world.
    if (next) {
        auto& joints = next->connectedJoints_;
        // A body is not told when a joint leaves it, so stale entries are dropped here.
        // connectedBody_ is already set, which keeps this joint's own entry.
        std::erase_if(joints, [next](const Ref<HingeJoint2D>& j) { return !j || j->connectedBody() != next; });
        if (std::find(joints.begin(), joints.end(), this) == joints.end()) joints.emplace_back(*this);
    }
    if (autoConfigure_) configureConnectedAnchor();
    rebuild();
}

void HingeJoint2D::setAnchor(Vector2 value) {
    anchor_ = value;
    rebuild();
}

void HingeJoint2D::setConnectedAnchor(Vector2 value) {
    connectedAnchor_ = value;
    rebuild();
}

// Switching it on recomputes nothing by itself; the next setConnectedBody does.
void HingeJoint2D::setAutoConfigureConnectedAnchor(bool value) { autoConfigure_ = value; }

void HingeJoint2D::setEnableCollision(bool value) {
    enableCollision_ = value;
    rebuild();
}

void HingeJoint2D::setUseLimits(bool value) {
    useLimits_ = value;
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->EnableLimit(value);
}

void HingeJoint2D::setLimits(JointAngleLimits2D value) {
    using namespace PhysicsLimits;
    const std::string where = "HingeJoint2D";
    require(value.min, -maxRotation, maxRotation, where, "limits.min");
    require(value.max, -maxRotation, maxRotation, where, "limits.max");
    limits_ = value;
    if (!joint_) return;
    // Box2D wants radians with lower <= upper: limits of (90, -90) become about -1.57 to 1.57,
    // while limits() still returns them as given.
    float lower = std::min(value.min, value.max) * Mathf::Deg2Rad;
    float upper = std::max(value.min, value.max) * Mathf::Deg2Rad;
    static_cast<b2RevoluteJoint*>(joint_)->SetLimits(lower, upper);
}

Rigidbody2D* HingeJoint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

float HingeJoint2D::jointAngle() const {
    if (!joint_) return 0;
    return static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * Mathf::Rad2Deg;
}
