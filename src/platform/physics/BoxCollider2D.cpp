#include "platform/physics/BoxCollider2D.h"

#include <cmath>

void BoxCollider2D::setSize(Vector2 value) {
    size_ = value;
    shapeChanged();
}

std::vector<ColliderShape> BoxCollider2D::shapes() const {
    Vector2 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vector2 c = offset();
    ColliderShape box;
    box.kind = ColliderShape::Kind::Polygon;
    box.points = {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y - half.y},
                  {c.x + half.x, c.y + half.y}, {c.x - half.x, c.y + half.y}};
    return {box};
}
