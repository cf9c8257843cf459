/*
 * Fills a component registry with the physics components, each under a text name with its named
 * fields. A field is given as a setter and getter pair, as a getter alone where the value can only
 * be read, or as a plain data member. The four 2D colliders first go through one shared helper for
 * the fields they inherit from Collider2D, then add the field that describes their own shape.
 */
#include "platform/physics/RegisterPhysics.h"

#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
// A setter declared on a base class, seen as one of the registered type
// (the registry's property() wants the registered type's member).
template <class T, class Base, class V>
auto own(void (Base::*setter)(V)) -> void (T::*)(V) {
    // The language converts a base's member pointer to a derived class's implicitly, so no cast is
    // needed; a T not derived from Base fails to compile here. Base and V are deduced from the
    // setter, so callers name T alone.
    return setter;
}

// Returns the builder it was given so that the caller can chain the collider's own field. Only the
// setters need `own`; the getters are passed as Collider2D's members.
template <class T>
TypeBuilder<T>& colliderFields(TypeBuilder<T>& type) {
    return type.property("offset", own<T>(&Collider2D::setOffset), &Collider2D::offset)
        .property("isTrigger", own<T>(&Collider2D::setIsTrigger), &Collider2D::isTrigger)
        .property("density", own<T>(&Collider2D::setDensity), &Collider2D::density)
        .property("friction", own<T>(&Collider2D::setFriction), &Collider2D::friction)
        .property("bounciness", own<T>(&Collider2D::setBounciness), &Collider2D::bounciness);
}
}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
    // The `mass` getter may differ from the value set: with `useAutoMass` on, an active dynamic
    // body reports the mass Box2D holds. `isSimulated` has no setter because it follows from
    // whether a body exists.
    registry.add<Rigidbody2D>("Rigidbody2D")
        .property("bodyType", &Rigidbody2D::setBodyType, &Rigidbody2D::bodyType)
        .property("mass", &Rigidbody2D::setMass, &Rigidbody2D::mass)
        .property("useAutoMass", &Rigidbody2D::setUseAutoMass, &Rigidbody2D::useAutoMass)
        .property("gravityScale", &Rigidbody2D::setGravityScale, &Rigidbody2D::gravityScale)
        .property("linearDrag", &Rigidbody2D::setLinearDrag, &Rigidbody2D::linearDrag)
        .property("angularDrag", &Rigidbody2D::setAngularDrag, &Rigidbody2D::angularDrag)
        .property("fixedRotation", &Rigidbody2D::setFixedRotation, &Rigidbody2D::fixedRotation)
        .property("collisionDetection", &Rigidbody2D::setCollisionDetection, &Rigidbody2D::collisionDetection)
        .property("velocity", &Rigidbody2D::setVelocity, &Rigidbody2D::velocity)
        .property("angularVelocity", &Rigidbody2D::setAngularVelocity, &Rigidbody2D::angularVelocity)
        .shows("isSimulated", &Rigidbody2D::isSimulated);

    // The builder gets a name because colliderFields takes a non-const reference, which cannot
    // bind to a temporary.
    auto box = registry.add<BoxCollider2D>("BoxCollider2D");
    colliderFields(box).property("size", &BoxCollider2D::setSize, &BoxCollider2D::size);
    auto circle = registry.add<CircleCollider2D>("CircleCollider2D");
    colliderFields(circle).property("radius", &CircleCollider2D::setRadius, &CircleCollider2D::radius);
    auto polygon = registry.add<PolygonCollider2D>("PolygonCollider2D");
    colliderFields(polygon).property("points", &PolygonCollider2D::setPoints, &PolygonCollider2D::points);
    auto edge = registry.add<EdgeCollider2D>("EdgeCollider2D");
    colliderFields(edge).property("points", &EdgeCollider2D::setPoints, &EdgeCollider2D::points);

    registry.add<HingeJoint2D>("HingeJoint2D")
        .property("connectedBody", &HingeJoint2D::setConnectedBody, &HingeJoint2D::connectedBody)
        .property("anchor", &HingeJoint2D::setAnchor, &HingeJoint2D::anchor)
        .property("connectedAnchor", &HingeJoint2D::setConnectedAnchor, &HingeJoint2D::connectedAnchor)
        .property("autoConfigureConnectedAnchor", &HingeJoint2D::setAutoConfigureConnectedAnchor,
                  &HingeJoint2D::autoConfigureConnectedAnchor)
        .property("enableCollision", &HingeJoint2D::setEnableCollision, &HingeJoint2D::enableCollision)
        .property("useLimits", &HingeJoint2D::setUseLimits, &HingeJoint2D::useLimits)
        .property("limits", &HingeJoint2D::setLimits, &HingeJoint2D::limits)
        .shows("isActing", &HingeJoint2D::isActing);

    // BoxCollider's members are bound directly, with no setter in between, and it takes none of
    // the shared Collider2D fields.
    registry.add<BoxCollider>("BoxCollider").field("size", &BoxCollider::size).field("center", &BoxCollider::center);
}
