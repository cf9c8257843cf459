/*
 * Gives the outline as one polygon shape, each point shifted by the offset, and reports new points
 * as a shape change.
 */
#include "platform/physics/PolygonCollider2D.h"

void PolygonCollider2D::setPoints(const std::vector<Vector2>& points) {
    points_ = points;
    shapeChanged();
}

std::vector<ColliderShape> PolygonCollider2D::shapes() const {
    ColliderShape polygon;
    polygon.kind = ColliderShape::Kind::Polygon;
    for (Vector2 p : points_) polygon.points.push_back(p + offset());
    return {polygon};
}
