// Quadratic and cubic Bézier evaluation by repeated linear interpolation;
// the fraction is limited to 0..1, so a `t` outside yields an end point.
#pragma once

#include "platform/core/Math.h"

namespace Tarnel::Bezier {

class Bezier {
public:
    static Vector3 Quadratic(Vector3 A, Vector3 B, Vector3 C, float t);
    static Vector3 Cubic(Vector3 A, Vector3 B, Vector3 C, Vector3 D, float t);
};

}  // namespace Tarnel::Bezier
