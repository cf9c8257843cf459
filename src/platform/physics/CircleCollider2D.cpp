#include "platform/physics/CircleCollider2D.h"

void CircleCollider2D::setRadius(float value) {
    radius_ = value;
    shapeChanged();
}

std::vector<ColliderShape> CircleCollider2D::shapes() const {
    ColliderShape circle;
    circle.kind = ColliderShape::Kind::Circle;
    circle.center = offset();
    circle.radius = radius_;
    return {circle};
}
