/*
 * Describes the circle as one local-space shape, overwriting whatever the caller's list held.
 */
#include "platform/physics/CircleCollider2D.h"

void CircleCollider2D::setRadius(float value) {
    radius_ = value;
    shapeChanged();
}

std::vector<ColliderShape> CircleCollider2D::shapes() const {
    std::vector<ColliderShape> out;
    shapesInto(out);
    return out;
}

void CircleCollider2D::shapesInto(std::vector<ColliderShape>& out) const {
    out.resize(1);
    ColliderShape& circle = out[0];
    circle.kind = ColliderShape::Kind::Circle;
    // A reused entry may still hold polygon corners from an earlier shape.
    circle.points.clear();
    circle.center = offset();
    circle.radius = radius_;
}
