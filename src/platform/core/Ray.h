// A ray: a start and a direction. The drawing layer makes one through a
// screen point (Camera::ScreenPointToRay) and physics picks along it, so
// neither layer needs the other.
#pragma once

#include "platform/core/Math.h"

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
