// BoxCollider: a plain 3D box with no simulation, for things the pointer
// picks rather than things that collide (a locked item is usable exactly
// while its box is on). The box is `size` around `center` in its object's
// own frame, so it turns and scales with the object.
//
// Picking casts a ray from the main camera through a screen point: the
// camera is orthographic and looks along +z, so the ray leaves the camera
// plane at the point and runs straight ahead.
#pragma once

#include <limits>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Camera;

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point;
    float distance = 0;
};

class BoxCollider : public Behaviour {
public:
    Vector3 size{1, 1, 1};
    Vector3 center;

    // Where the ray enters this box (or starts inside it), within
    // `maxDistance`; nothing while the box is off or its object inactive.
    std::optional<RaycastHit> Raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity()) const;
};

namespace Physics {
// The nearest enabled box of the loaded scenes that the ray meets.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity());
}  // namespace Physics

// The ray of an orthographic camera through a point in logical screen pixels.
Ray ScreenPointToRay(const Camera& camera, Vector2 screenPoint);
// The box under a screen point as the main camera sees it; null when none
// (or when there is no main camera).
BoxCollider* PickBoxCollider(Vector2 screenPoint);
