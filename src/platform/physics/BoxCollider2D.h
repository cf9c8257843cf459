// BoxCollider2D: a rectangle of `size` centred on `offset`.
#pragma once

#include "platform/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void setSize(Vector2 value);
    std::vector<ColliderShape> shapes() const override;
    void shapesInto(std::vector<ColliderShape>& out) const override;

private:
    Vector2 size_{1, 1};
};
