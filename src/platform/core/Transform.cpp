/*
 * Places objects by composing position, z rotation and scale along the parent chain. World values
 * are worked out by recursion on each call and not cached, so moving a parent shows at once in its
 * children. World setters convert into the parent's space and store local values, then announce
 * the change through changed(); the physics setter alone stays silent.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
Vector2 rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;  // most parents are not turned; spares the trigonometry
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r);
    float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Transform::changed() {
    if (!Engine::exists()) return;
    // Only this transform is announced; children that move with it get no call of their own from
    // here.
    Engine::current().transformPlaced.invoke(*this);
}

void Transform::setLocalPosition(Vector3 value) {
    localPosition_ = value;
    changed();
}

void Transform::setLocalEulerAngles(Vector3 value) {
    localEuler_ = value;
    changed();
}

void Transform::setLocalScale(Vector3 value) {
    localScale_ = value;
    changed();
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

// Scale, rotation and translation must apply in this order. With scale 2, rotation 90 and position
// (5,0), local (1,0) becomes (2,0), then (0,2), then (5,2) in the parent's space. The z value is
// only shifted.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vector2 turned = rotate(scaled, localEuler_.z);
    Vector3 inParent{turned.x + localPosition_.x, turned.y + localPosition_.y, local.z + localPosition_.z};
    Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, starting from the outermost parent, so (5,2) in that example
// returns to (1,0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vector2 moved{inParent.x - localPosition_.x, inParent.y - localPosition_.y};
    Vector2 turned = rotate(moved, -localEuler_.z);
    // A zero scale flattens the axis and cannot be undone; 0 stands in for the division.
    float sx = localScale_.x == 0 ? 0 : turned.x / localScale_.x;
    float sy = localScale_.y == 0 ? 0 : turned.y / localScale_.y;
    return {sx, sy, inParent.z - localPosition_.z};
}

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 value) {
    Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(value) : value;
    changed();
}

// A plain sum that is not wrapped: 350 under a parent at 20 gives 370.
float Transform::rotation() const {
    Transform* p = parent();
    return localEuler_.z + (p ? p->rotation() : 0.0f);
}

void Transform::setRotation(float degrees) {
    Transform* p = parent();
    localEuler_.z = degrees - (p ? p->rotation() : 0.0f);
    changed();
}

Vector3 Transform::eulerAngles() const {
    Transform* p = parent();
    Vector3 inherited = p ? p->eulerAngles() : Vector3{};
    return localEuler_ + inherited;
}

Vector2 Transform::lossyScale() const {
    Transform* p = parent();
    Vector2 inherited = p ? p->lossyScale() : Vector2{1, 1};
    return {localScale_.x * inherited.x, localScale_.y * inherited.y};
}

Vector2 Transform::up() const { return rotate({0, 1}, rotation()); }
Vector2 Transform::right() const { return rotate({1, 0}, rotation()); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Read before the parent changes, because these getters follow the parent chain.
    Vector3 worldPosition = position();
    float worldRotation = rotation();
    Vector2 worldScale = lossyScale();
    gameObject().setParentInternal(newParent ? &newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        Transform* p = parent();
        localPosition_ = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
        localEuler_.z = worldRotation - (p ? p->rotation() : 0.0f);
        Vector2 inherited = p ? p->lossyScale() : Vector2{1, 1};
        // A world scale of 2 under an inherited 4 gives a local 0.5. Under a zero scale no local
        // value could restore it, so the old one stays.
        if (inherited.x != 0) localScale_.x = worldScale.x / inherited.x;
        if (inherited.y != 0) localScale_.y = worldScale.y / inherited.y;
    }
    changed();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }
Transform& Transform::GetChild(int index) const { return gameObject().children().at(index)->transform(); }

void Transform::setWorldPlacementFromPhysics(Vector2 worldPosition, float rotationDegrees) {
    // Runs for every moving body each step: depth (z) never changes here, so
    // the local z stays and only the plane is mapped into the parent.
    Transform* p = parent();
    if (!p) {
        localPosition_.x = worldPosition.x;
        localPosition_.y = worldPosition.y;
        localEuler_.z = rotationDegrees;
        return;
    }
    // The z of 0 is a filler: it does not affect the resulting x and y, and the resulting z is
    // ignored.
    Vector3 local = p->InverseTransformPoint({worldPosition.x, worldPosition.y, 0});
    localPosition_.x = local.x;
    localPosition_.y = local.y;
    localEuler_.z = rotationDegrees - p->rotation();
}
