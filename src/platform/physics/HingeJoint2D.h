// HingeJoint2D: pins a point of its object's body to a point of another body,
// or to a fixed point of the world when there is no connected body.
//
// `anchor` is in the joint's own body frame; `connectedAnchor` in the
// connected body's frame, or in world coordinates without one. While
// `autoConfigureConnectedAnchor` is on (the default), adding the joint and
// setting its connected body recompute the connected anchor from the current
// placement, so the joint holds both bodies where they are; switching it off
// keeps the value it has then. When the connected body is destroyed the
// joint stops acting: it never falls back to pinning its object to the world.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

class b2Joint;
class PhysicsWorld;
class Rigidbody2D;

// Angle limits in degrees, of the joint's body relative to the connected one.
struct JointAngleLimits2D {
    float min = 0;
    float max = 359;
};

template <>
struct FieldCodec<JointAngleLimits2D> {
    static const char* kind() { return "angle limits"; }
    static JointAngleLimits2D read(const Json& v, FieldContext& context);
};
void dumpValue(JointAngleLimits2D limits, Json& out);  // {"min", "max"}, as files write it

class HingeJoint2D : public Behaviour {
public:
    ~HingeJoint2D() override;

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Ref<Rigidbody2D> body);
    Vector2 anchor() const { return anchor_; }
    void setAnchor(Vector2 value);
    Vector2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool value);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool value);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool value);
    JointAngleLimits2D limits() const { return limits_; }
    void setLimits(JointAngleLimits2D value);

    // The body on the joint's own object.
    Rigidbody2D* attachedRigidbody() const;
    // Degrees, of the own body relative to the connected one since the joint
    // was made; 0 while the joint is not acting.
    float jointAngle() const;
    // Whether the joint holds its bodies now.
    bool isActing() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void onMarkedForDestruction() override;

private:
    friend class PhysicsWorld;
    void configureConnectedAnchor();
    void rebuild();

    Ref<Rigidbody2D> connectedBody_;
    // A body was connected: once it is gone the joint stays inert.
    bool hadConnectedBody_ = false;
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool autoConfigure_ = true;
    bool enableCollision_ = false;
    bool useLimits_ = false;
    JointAngleLimits2D limits_;

    PhysicsWorld* world_ = nullptr;
    int worldSlot_ = -1;  // place in the world's list of its joints
    b2Joint* joint_ = nullptr;
    bool wanted_ = false;
    bool added_ = false;  // entered the world once (automatic configuration done)
};
