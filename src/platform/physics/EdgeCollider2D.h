// EdgeCollider2D: an open line of segments, solid from both sides.
#pragma once

#include "platform/physics/Collider2D.h"

class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return points_; }
    void setPoints(const std::vector<Vector2>& points);
    std::vector<ColliderShape> shapes() const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};
