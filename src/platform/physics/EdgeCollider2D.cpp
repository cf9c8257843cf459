/*
 * Stores the points as given and adds the offset only when shapes are built, so points() returns
 * them without it.
 */
#include "platform/physics/EdgeCollider2D.h"

void EdgeCollider2D::setPoints(const std::vector<Vector2>& points) {
    points_ = points;
    shapeChanged();
}

std::vector<ColliderShape> EdgeCollider2D::shapes() const {
    ColliderShape edges;
    edges.kind = ColliderShape::Kind::Edges;
    for (Vector2 p : points_) edges.points.push_back(p + offset());
    return {edges};
}
