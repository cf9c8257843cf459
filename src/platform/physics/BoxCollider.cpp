#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace {
// The ray in the box's own frame. The object's placement maps x and y by
// scale, turn and shift and only shifts z, so mapping two points of the
// ray back gives the local ray exactly, direction included (unnormalised,
// so that distances along it stay world distances).
Ray toLocal(const Transform& transform, const Ray& ray) {
    Vector3 start = transform.InverseTransformPoint(ray.origin);
    Vector3 ahead = transform.InverseTransformPoint(ray.origin + ray.direction);
    return {start, ahead - start};
}

// Slab test: the entry distance along the ray, or none.
std::optional<float> entry(const Ray& ray, Vector3 low, Vector3 high) {
    float nearest = -std::numeric_limits<float>::infinity();
    float farthest = std::numeric_limits<float>::infinity();
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(direction[axis]) < 1e-9f) {
            if (origin[axis] < lows[axis] || origin[axis] > highs[axis]) return std::nullopt;
            continue;
        }
        float a = (lows[axis] - origin[axis]) / direction[axis];
        float b = (highs[axis] - origin[axis]) / direction[axis];
        if (a > b) std::swap(a, b);
        nearest = std::max(nearest, a);
        farthest = std::min(farthest, b);
        if (nearest > farthest) return std::nullopt;
    }
    if (farthest < 0) return std::nullopt;
    return std::max(nearest, 0.0f);
}
}  // namespace

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    if (!isActiveAndEnabled() || isMarkedForDestruction()) return std::nullopt;
    if (ray.direction.sqrMagnitude() < 1e-12f) return std::nullopt;
    Ray world{ray.origin, ray.direction.normalized()};
    Ray local = toLocal(transform(), world);
    Vector3 half{std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
    auto distance = entry(local, center - half, center + half);
    if (!distance || *distance > maxDistance) return std::nullopt;
    RaycastHit hit;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = *distance;
    hit.point = world.GetPoint(*distance);
    return hit;
}

namespace Physics {
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
        auto hit = box->Raycast(ray, maxDistance);
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}
}  // namespace Physics

BoxCollider* PickBoxCollider(const Ray& ray) {
    auto hit = Physics::Raycast(ray);
    return hit ? hit->collider : nullptr;
}
