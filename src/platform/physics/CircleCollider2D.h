// CircleCollider2D: a circle of `radius` centred on `offset`.
#pragma once

#include "platform/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float value);
    std::vector<ColliderShape> shapes() const override;
    void shapesInto(std::vector<ColliderShape>& out) const override;

private:
    float radius_ = 0.5f;
};
