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
    return setter;
}

template <class T>
TypeBuilder<T>& colliderFields(TypeBuilder<T>& type) {
    return type.property("offset", own<T>(&Collider2D::setOffset))
        .property("isTrigger", own<T>(&Collider2D::setIsTrigger))
        .property("density", own<T>(&Collider2D::setDensity))
        .property("friction", own<T>(&Collider2D::setFriction))
        .property("bounciness", own<T>(&Collider2D::setBounciness));
}
}  // namespace

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody2D>("Rigidbody2D")
        .property("bodyType", &Rigidbody2D::setBodyType)
        .property("mass", &Rigidbody2D::setMass)
        .property("useAutoMass", &Rigidbody2D::setUseAutoMass)
        .property("gravityScale", &Rigidbody2D::setGravityScale)
        .property("linearDrag", &Rigidbody2D::setLinearDrag)
        .property("angularDrag", &Rigidbody2D::setAngularDrag)
        .property("fixedRotation", &Rigidbody2D::setFixedRotation)
        .property("collisionDetection", &Rigidbody2D::setCollisionDetection)
        .property("velocity", &Rigidbody2D::setVelocity)
        .property("angularVelocity", &Rigidbody2D::setAngularVelocity);

    auto box = registry.add<BoxCollider2D>("BoxCollider2D");
    colliderFields(box).property("size", &BoxCollider2D::setSize);
    auto circle = registry.add<CircleCollider2D>("CircleCollider2D");
    colliderFields(circle).property("radius", &CircleCollider2D::setRadius);
    auto polygon = registry.add<PolygonCollider2D>("PolygonCollider2D");
    colliderFields(polygon).property("points", &PolygonCollider2D::setPoints);
    auto edge = registry.add<EdgeCollider2D>("EdgeCollider2D");
    colliderFields(edge).property("points", &EdgeCollider2D::setPoints);

    registry.add<HingeJoint2D>("HingeJoint2D")
        .property("connectedBody", &HingeJoint2D::setConnectedBody)
        .property("anchor", &HingeJoint2D::setAnchor)
        .property("connectedAnchor", &HingeJoint2D::setConnectedAnchor)
        .property("autoConfigureConnectedAnchor", &HingeJoint2D::setAutoConfigureConnectedAnchor)
        .property("enableCollision", &HingeJoint2D::setEnableCollision)
        .property("useLimits", &HingeJoint2D::setUseLimits)
        .property("limits", &HingeJoint2D::setLimits);

    registry.add<BoxCollider>("BoxCollider").field("size", &BoxCollider::size).field("center", &BoxCollider::center);
}
