// Rigidbody2D: puts its object under the 2D simulation as one Box2D body.
//
// The body follows the object while the object is active: placing the object
// moves the body at once, and after every physics step the object is moved
// to where the body went. Colliders on the object and on its children (down
// to the next Rigidbody2D) are the body's shapes.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

class b2Body;
class HingeJoint2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class CollisionDetectionMode2D { Discrete, Continuous };
enum class ForceMode2D { Force, Impulse };

template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr std::pair<const char*, RigidbodyType2D> values[] = {
        {"Dynamic", RigidbodyType2D::Dynamic},
        {"Kinematic", RigidbodyType2D::Kinematic},
        {"Static", RigidbodyType2D::Static},
    };
};

template <>
struct EnumNames<CollisionDetectionMode2D> {
    static constexpr std::pair<const char*, CollisionDetectionMode2D> values[] = {
        {"Discrete", CollisionDetectionMode2D::Discrete},
        {"Continuous", CollisionDetectionMode2D::Continuous},
    };
};

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D type);
    // True for kinematic bodies only; a static body is not kinematic.
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    // true: kinematic; false: dynamic.
    void setIsKinematic(bool kinematic);

    // The body's mass; with `useAutoMass` the colliders' densities decide it.
    float mass() const;
    void setMass(float mass);
    bool useAutoMass() const { return useAutoMass_; }
    void setUseAutoMass(bool value);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool value);
    CollisionDetectionMode2D collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetectionMode2D mode);

    Vector2 velocity() const;
    void setVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // World placement of the body (its object's origin), rotation in degrees.
    Vector2 position() const;
    float rotation() const;

    // The body travels to `position` during the next physics step (contacts
    // on the way are reported), then keeps the velocity it had before.
    void MovePosition(Vector2 position);
    // The same for the rotation, in degrees.
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();

    // Whether the body is in the simulation now (its object is active).
    bool isSimulated() const { return body_ != nullptr; }
    // Joints on other objects whose connected body this is.
    const std::vector<Ref<HingeJoint2D>>& connectedJoints() const { return connectedJoints_; }

protected:
    void onActivation(bool activeInHierarchy) override;
    void onMarkedForDestruction() override;

private:
    friend class PhysicsWorld;
    friend class HingeJoint2D;
    friend class Collider2D;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    bool useAutoMass_ = false;
    float gravityScale_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool fixedRotation_ = false;
    CollisionDetectionMode2D collisionDetection_ = CollisionDetectionMode2D::Discrete;

    // Kept while the body is out of the world, so it resumes as it left.
    Vector2 velocity_;
    float angularVelocity_ = 0;
    std::optional<Vector2> movePosition_;
    std::optional<float> moveRotation_;

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Joints on other objects whose connected body this is.
    std::vector<Ref<HingeJoint2D>> connectedJoints_;
    int worldSlot_ = -1;       // place in the world's list of its bodies
    int followSlot_ = -1;      // place in the world's list of bodies that objects follow
    bool massQueued_ = false;  // in the world's list of bodies whose mass is due
};
