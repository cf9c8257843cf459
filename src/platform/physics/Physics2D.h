// Physics2D: queries against the 2D world.
//
// Every query takes an optional layer mask; the default covers every layer
// but "Ignore Raycast". Queries see triggers. A ray that starts inside a
// collider does not hit that collider.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Collider2D;
class Rigidbody2D;
class Transform;

// The first collider along a ray; reads as false when nothing was hit.
class RaycastHit2D {
public:
    RaycastHit2D() = default;
    RaycastHit2D(Collider2D* collider, Vector2 point, Vector2 normal, float distance, float fraction);

    Collider2D* collider() const { return collider_.get(); }
    // The body the collider moves with, or nullptr for a static collider.
    Rigidbody2D* rigidbody() const { return rigidbody_.get(); }
    Transform* transform() const;
    Vector2 point() const { return point_; }
    Vector2 normal() const { return normal_; }
    float distance() const { return distance_; }
    float fraction() const { return fraction_; }
    explicit operator bool() const { return collider_.get() != nullptr; }

private:
    Ref<Collider2D> collider_;
    Ref<Rigidbody2D> rigidbody_;
    Vector2 point_;
    Vector2 normal_;
    float distance_ = 0;
    float fraction_ = 0;
};

namespace Physics2D {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Every layer but "Ignore Raycast".
LayerMask DefaultRaycastLayers();

// First collider overlapping the circle, or nullptr.
Collider2D* OverlapCircle(Vector2 point, float radius, LayerMask layerMask = DefaultRaycastLayers());
// Every collider overlapping the circle, in the order they were created.
std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask = DefaultRaycastLayers());
// First hit along the ray; `direction` need not be normalised.
RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                     LayerMask layerMask = DefaultRaycastLayers());
// Every hit along the ray, nearest first.
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                     LayerMask layerMask = DefaultRaycastLayers());
// First collider containing the point, or nullptr.
Collider2D* OverlapPoint(Vector2 point, LayerMask layerMask = DefaultRaycastLayers());
// First collider overlapping the axis-aligned box with corners a and b.
Collider2D* OverlapArea(Vector2 pointA, Vector2 pointB, LayerMask layerMask = DefaultRaycastLayers());
std::vector<Collider2D*> OverlapAreaAll(Vector2 pointA, Vector2 pointB, LayerMask layerMask = DefaultRaycastLayers());

// The world's gravity (from the project settings until changed).
Vector2 gravity();
void setGravity(Vector2 value);

}  // namespace Physics2D
