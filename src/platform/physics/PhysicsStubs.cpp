// Placeholder bodies while the Box2D layer is being written.
#include <box2d/box2d.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

// Gives the physics components and queries bodies that keep values in the component or return
// fixed answers. Setters write their own fields and don't reach the b2World, which gets bodies
// only from callers that go through box2d(). A step advances that world and the step counter, and
// leaves the components' fields and transforms alone. Queries answer as if nothing was hit, so
// callers take their miss path.
struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0, -9.81f)};
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}
// Deleting through the unique_ptr needs the whole Impl type, so this definition has to stay below
// the struct.
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::physicsStep() { step(engine_.fixedDeltaTime()); }
void PhysicsWorld::step(float dt) {
    // 8 velocity iterations and 3 position iterations. The counter goes up only after Box2D has
    // finished the step.
    impl_->world.Step(dt, 8, 3);
    ++steps_;
}
// This and the two counts below come from Box2D, so they tell nothing about how many components
// exist.
int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount(); }
int PhysicsWorld::jointCount() const { return impl_->world.GetJointCount(); }
int PhysicsWorld::contactCount() const { return impl_->world.GetContactCount(); }
void PhysicsWorld::flushPending() {}
// Hands out the live world, valid only as long as this PhysicsWorld. Box2D locks it during a step,
// so bodies must be made or destroyed between steps.
b2World& PhysicsWorld::box2d() { return impl_->world; }

Rigidbody2D::~Rigidbody2D() = default;
void Rigidbody2D::setBodyType(RigidbodyType2D type) { bodyType_ = type; }
// Overwrites the type both ways: passing false to a Static body makes it Dynamic, not Static
// again.
void Rigidbody2D::setIsKinematic(bool kinematic) {
    bodyType_ = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
}
float Rigidbody2D::mass() const { return mass_; }
void Rigidbody2D::setMass(float mass) { mass_ = mass; }
void Rigidbody2D::setUseAutoMass(bool value) { useAutoMass_ = value; }
void Rigidbody2D::setGravityScale(float scale) { gravityScale_ = scale; }
void Rigidbody2D::setLinearDrag(float drag) { linearDrag_ = drag; }
void Rigidbody2D::setAngularDrag(float drag) { angularDrag_ = drag; }
void Rigidbody2D::setFixedRotation(bool value) { fixedRotation_ = value; }
void Rigidbody2D::setCollisionDetection(CollisionDetectionMode2D mode) { collisionDetection_ = mode; }
Vector2 Rigidbody2D::velocity() const { return velocity_; }
void Rigidbody2D::setVelocity(Vector2 velocity) { velocity_ = velocity; }
float Rigidbody2D::angularVelocity() const { return angularVelocity_; }
// Stays in degrees per second as given, while Box2D works in radians; a value passed between them
// has to be converted.
void Rigidbody2D::setAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }
// Read from the transform, not from a Box2D body, so it follows at once when the object is moved.
// Depth is dropped.
Vector2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().rotation(); }
// Only records the target: position() keeps its old answer, and a second call replaces the first.
// MoveRotation does the same for the angle.
void Rigidbody2D::MovePosition(Vector2 position) { movePosition_ = position; }
void Rigidbody2D::MoveRotation(float degrees) { moveRotation_ = degrees; }
void Rigidbody2D::AddForce(Vector2, ForceMode2D) {}
void Rigidbody2D::AddTorque(float, ForceMode2D) {}
bool Rigidbody2D::IsAwake() const { return true; }
void Rigidbody2D::WakeUp() {}
void Rigidbody2D::onActivation(bool) {}
void Rigidbody2D::onMarkedForDestruction() {}

// All six faces count as inside, and z is tested too. With corners (0, 0, 0) and (1, 1, 0), the
// point (1, 0.5, 0) is in and (1, 0.5, 0.1) is out.
bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
Collider2D::~Collider2D() = default;
void Collider2D::setIsTrigger(bool value) { isTrigger_ = value; }
void Collider2D::setOffset(Vector2 value) { offset_ = value; }
void Collider2D::setDensity(float value) { density_ = value; }
void Collider2D::setFriction(float value) { friction_ = value; }
void Collider2D::setBounciness(float value) { bounciness_ = value; }
// Looked up on each call rather than remembered, so a change of parent shows in the next answer.
Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }
Bounds Collider2D::bounds() const { return {}; }
bool Collider2D::OverlapPoint(Vector2) const { return false; }
void Collider2D::OnEnable() {}
void Collider2D::OnDisable() {}
void Collider2D::onMarkedForDestruction() {}
// Raises a flag and does no geometry work, so several changes in a row cost no more than one.
void Collider2D::shapeChanged() { dirty_ = true; }

void BoxCollider2D::setSize(Vector2 value) { size_ = value; }
std::vector<ColliderShape> BoxCollider2D::shapes() const { return {}; }
void CircleCollider2D::setRadius(float value) { radius_ = value; }
std::vector<ColliderShape> CircleCollider2D::shapes() const { return {}; }
// Takes the points as they come, in either winding. Welding, ordering and splitting are left to
// ShapeBuilder::add.
void PolygonCollider2D::setPoints(const std::vector<Vector2>& points) { points_ = points; }
std::vector<ColliderShape> PolygonCollider2D::shapes() const { return {}; }
void EdgeCollider2D::setPoints(const std::vector<Vector2>& points) { points_ = points; }
std::vector<ColliderShape> EdgeCollider2D::shapes() const { return {}; }

// Starts from the type's own defaults. `finish` comes last, once both fields have been asked for.
// Whether min lies below max is not checked here.
JointAngleLimits2D FieldCodec<JointAngleLimits2D>::read(const Json& v, FieldContext& context) {
    JointAngleLimits2D limits;
    RecordReader record(v, context);
    record.field("min", limits.min);
    record.field("max", limits.max);
    record.finish();
    return limits;
}
HingeJoint2D::~HingeJoint2D() = default;
void HingeJoint2D::setConnectedBody(Ref<Rigidbody2D> body) { connectedBody_ = body; }
void HingeJoint2D::setAnchor(Vector2 value) { anchor_ = value; }
void HingeJoint2D::setConnectedAnchor(Vector2 value) { connectedAnchor_ = value; }
// Changes the flag alone; the connected anchor keeps its value.
void HingeJoint2D::setAutoConfigureConnectedAnchor(bool value) { autoConfigure_ = value; }
void HingeJoint2D::setEnableCollision(bool value) { enableCollision_ = value; }
void HingeJoint2D::setUseLimits(bool value) { useLimits_ = value; }
void HingeJoint2D::setLimits(JointAngleLimits2D value) { limits_ = value; }
// Looks on the joint's own object only, unlike Collider2D, which also finds a body further up the
// hierarchy.
Rigidbody2D* HingeJoint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }
float HingeJoint2D::jointAngle() const { return 0; }
void HingeJoint2D::OnEnable() {}
void HingeJoint2D::OnDisable() {}
void HingeJoint2D::onMarkedForDestruction() {}
void HingeJoint2D::configureConnectedAnchor() {}
void HingeJoint2D::rebuild() {}

// `contacts` is taken by value and then moved, so a caller passing a temporary list pays for no
// copy.
Collision2D::Collision2D(Collider2D* collider, Collider2D* otherCollider, Vector2 relativeVelocity,
                         std::vector<ContactPoint2D> contacts)
    : collider_(collider), otherCollider_(otherCollider), relativeVelocity_(relativeVelocity),
      contacts_(std::move(contacts)) {}
// The body's object goes first, so a collider on a child reports the object that moves as a whole.
// Without a body the collider is dereferenced unchecked, so it must still exist.
GameObject& Collision2D::gameObject() const {
    if (Rigidbody2D* body = rigidbody()) return body->gameObject();
    return collider_->gameObject();
}
// Goes through gameObject(), so both always name the same object.
Transform& Collision2D::transform() const { return gameObject().transform(); }

RaycastHit2D::RaycastHit2D(Collider2D* collider, Vector2 point, Vector2 normal, float distance, float fraction)
    : collider_(collider), point_(point), normal_(normal), distance_(distance), fraction_(fraction) {}
// nullptr for a miss, so test the hit before using the result.
Transform* RaycastHit2D::transform() const { return collider() ? &collider()->transform() : nullptr; }

namespace Physics2D {
// Clears bit 2 and sets the rest: ~4 is 0xFFFFFFFB. Layer 2 is therefore skipped, while layer 3
// (bit value 8) still matches.
LayerMask DefaultRaycastLayers() { return {~(1u << 2)}; }
Collider2D* OverlapCircle(Vector2, float, LayerMask) { return nullptr; }
std::vector<Collider2D*> OverlapCircleAll(Vector2, float, LayerMask) { return {}; }
// A default hit reads as false. Its distance is 0, so test the hit itself, not the distance.
RaycastHit2D Raycast(Vector2, Vector2, float, LayerMask) { return {}; }
std::vector<RaycastHit2D> RaycastAll(Vector2, Vector2, float, LayerMask) { return {}; }
Collider2D* OverlapPoint(Vector2, LayerMask) { return nullptr; }
Collider2D* OverlapArea(Vector2, Vector2, LayerMask) { return nullptr; }
std::vector<Collider2D*> OverlapAreaAll(Vector2, Vector2, LayerMask) { return {}; }
// The same number is written into the b2World in Impl. The two are separate constants and must be
// changed together.
Vector2 gravity() { return {0, -9.81f}; }
void setGravity(Vector2) {}
}  // namespace Physics2D
