// LineSmoother: refines a polyline into a smooth curve through all of its
// points (one cubic Hermite curve per coordinate, Catmull-Rom tangents).
#pragma once

#include <vector>

#include "platform/animation/Curve.h"
#include "platform/core/Math.h"

namespace Tarnel {

class LineSmoother {
public:
    // The three coordinate curves, kept by a caller that smooths every frame
    // so that the keys' storage is reused instead of allocated again.
    struct Curves {
        Curve x;
        Curve y;
        Curve z;
    };

    // The input points, unchanged, with curve points inserted between
    // neighbours so that consecutive points lie about `segmentSize` apart.
    static std::vector<Vector3> SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize);
    // The same into `output` (cleared first), with caller-owned curves: no
    // heap allocation once both have grown to the rope's size.
    static void SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize, Curves& curves,
                           std::vector<Vector3>& output);
};

}  // namespace Tarnel
