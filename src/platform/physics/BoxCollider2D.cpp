/*
 * Turns a size and the inherited offset into one four-corner polygon in the object's local space,
 * and reports each new size through shapeChanged.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

void BoxCollider2D::setSize(Vector2 value) {
    size_ = value;
    shapeChanged();
}

std::vector<ColliderShape> BoxCollider2D::shapes() const {
    std::vector<ColliderShape> out;
    shapesInto(out);
    return out;
}

void BoxCollider2D::shapesInto(std::vector<ColliderShape>& out) const {
    // A negative size gives the same box: size (-2, 1) at offset (3, 0) spans x 2 to 4 and y -0.5
    // to 0.5.
    Vector2 half{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vector2 c = offset();
    // Keeps the first element and its point storage; it may hold another collider's shape, so
    // every field is written anew.
    out.resize(1);
    ColliderShape& box = out[0];
    box.kind = ColliderShape::Kind::Polygon;
    box.center = {};
    box.radius = 0;
    box.points.assign({{c.x - half.x, c.y - half.y},
                       {c.x + half.x, c.y - half.y},
                       {c.x + half.x, c.y + half.y},
                       {c.x - half.x, c.y + half.y}});
}
