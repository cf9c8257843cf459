// PolygonCollider2D: a closed outline; concave or large outlines are split
// into triangles, since Box2D polygons are convex with at most 8 corners.
#pragma once

#include "platform/physics/Collider2D.h"

class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(const std::vector<Vector2>& points);
    std::vector<ColliderShape> shapes() const override;

private:
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};
