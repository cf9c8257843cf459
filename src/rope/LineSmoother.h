// LineSmoother: refines a polyline into a smooth curve through all of its
// points (one cubic Hermite curve per coordinate, Catmull-Rom tangents).
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace Tarnel {

class LineSmoother {
public:
    // The tangent at each point, kept by a caller that smooths every frame
    // so that its storage is reused instead of allocated again.
    struct Scratch {
        std::vector<Vector3> tangents;
    };

    // The input points, unchanged, with curve points inserted between
    // neighbours so that consecutive points lie about `segmentSize` apart.
    static std::vector<Vector3> SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize);
    // The same into `output` (cleared first), with caller-owned scratch: no
    // heap allocation once both have grown to the rope's size.
    static void SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize, Scratch& scratch,
                           std::vector<Vector3>& output);
};

}  // namespace Tarnel
