/*
 * Holds a body's physics properties and passes them on to a Box2D body while the object is active.
 * Setters store the value and touch the body only if there is one, so they also work on an
 * inactive object. Velocity and placement are read from the body when it exists, otherwise from
 * the stored fields or the transform. MovePosition and MoveRotation only record a target, which
 * the next physics step carries out. Angles are in degrees here and in radians inside Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLimits.h"

namespace {
b2BodyType box2dType(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

// The failure guard or the scene reader around a setter names the object.
std::string where(const Rigidbody2D&) { return "Rigidbody2D"; }
}  // namespace

using namespace PhysicsLimits;

// The body may already be gone through deactivation or marking, but the component stays in the
// world's list until here. A world that goes first clears world_, so nothing is called on it.
Rigidbody2D::~Rigidbody2D() {
    if (world_) {
        world_->impl().removeBody(*this);
        world_->impl().bodies.remove(*this);
    }
}

void Rigidbody2D::onActivation(bool activeInHierarchy) {
    if (activeInHierarchy) {
        physicsWorld().impl().addBody(*this);
    } else if (world_) {
        world_->impl().removeBody(*this);
    }
}

void Rigidbody2D::onMarkedForDestruction() {
    if (world_) world_->impl().removeBody(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    if (!body_) return;
    // Box2D recomputes the mass from the shapes when the type changes, so applyMass has to come
    // after.
    body_->SetType(box2dType(type));
    world_->impl().applyMass(*this);
}

void Rigidbody2D::setIsKinematic(bool kinematic) {
    // Passing false also turns a static body into a dynamic one.
    setBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

float Rigidbody2D::mass() const {
    // Box2D reports a mass of zero for kinematic and static bodies, so those answer with the
    // stored value.
    if (body_ && useAutoMass_ && bodyType_ == RigidbodyType2D::Dynamic) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::setMass(float mass) {
    require(mass, 0, maxMass, where(*this), "mass");
    mass_ = mass;
    if (body_) world_->impl().applyMass(*this);
}

void Rigidbody2D::setUseAutoMass(bool value) {
    useAutoMass_ = value;
    if (body_) world_->impl().applyMass(*this);
}

void Rigidbody2D::setGravityScale(float scale) {
    require(scale, -maxGravityScale, maxGravityScale, where(*this), "gravityScale");
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::setLinearDrag(float drag) {
    require(drag, 0, maxDrag, where(*this), "linearDrag");
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::setAngularDrag(float drag) {
    require(drag, 0, maxDrag, where(*this), "angularDrag");
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::setFixedRotation(bool value) {
    fixedRotation_ = value;
    if (value) angularVelocity_ = 0;
    if (!body_) return;
    // This also resets the mass data and stops the spin in Box2D, hence applyMass afterwards and
    // the cleared angularVelocity_ above.
    body_->SetFixedRotation(value);
    world_->impl().applyMass(*this);
}

void Rigidbody2D::setCollisionDetection(CollisionDetectionMode2D mode) {
    collisionDetection_ = mode;
    // Box2D already sweeps dynamic bodies against static ones; a bullet is swept against moving
    // bodies as well.
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::velocity() const { return body_ ? fromBox2D(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::setVelocity(Vector2 velocity) {
    requireVector(velocity, maxSpeed, where(*this), "velocity");
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(toBox2D(velocity));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    require(degreesPerSecond, -maxAngularSpeed, maxAngularSpeed, where(*this), "angularVelocity");
    // Box2D would still turn a body of fixed rotation that was given a spin.
    if (fixedRotation_) degreesPerSecond = 0;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const { return body_ ? fromBox2D(body_->GetPosition()) : transform().position().xy(); }

float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().rotation(); }

void Rigidbody2D::MovePosition(Vector2 position) {
    requireVector(position, maxCoordinate, where(*this), "MovePosition");
    // One entry in movers serves both targets. A second call before the step replaces the target
    // without queueing the body again.
    bool queued = movePosition_ || moveRotation_;
    movePosition_ = position;
    if (!queued && world_ && body_) world_->impl().movers.emplace_back(*this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    require(degrees, -maxRotation, maxRotation, where(*this), "MoveRotation");
    bool queued = movePosition_ || moveRotation_;
    moveRotation_ = degrees;
    if (!queued && world_ && body_) world_->impl().movers.emplace_back(*this);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    requireVector(force, maxForce, where(*this), "AddForce");
    if (!body_) return;
    // An impulse changes the velocity at once, while a force acts over the next step. For a mass
    // of 2, an impulse of 10 adds a speed of 5; a force of 10 over a step of 0.02 adds 0.1.
    // Without a body either is dropped, not kept for later.
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyLinearImpulseToCenter(toBox2D(force), true);
    } else {
        body_->ApplyForceToCenter(toBox2D(force), true);
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    require(torque, -maxForce, maxForce, where(*this), "AddTorque");
    if (!body_) return;
    // Both modes work against the rotational inertia, so a body of fixed rotation does not turn.
    if (mode == ForceMode2D::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

// False without a body, so IsSleeping is true for an inactive object.
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}
