// BoxCollider: a plain 3D box with no simulation, for things the pointer
// picks rather than things that collide (a locked item is usable exactly
// while its box is on). The box is `size` around `center` in its object's
// own frame, so it turns and scales with the object.
//
// Picking takes a ray; a caller that starts from a screen point gets it
// from the camera (Camera::ScreenPointToRay).
#pragma once

#include <limits>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"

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
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity()) const;
};

namespace Physics {
// The nearest enabled box of the loaded scenes that the ray meets.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity());
}  // namespace Physics

// The nearest enabled box along the ray; null when none.
BoxCollider* PickBoxCollider(const Ray& ray);
