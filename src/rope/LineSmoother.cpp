#include "rope/LineSmoother.h"

#include <cmath>

namespace Tarnel {

namespace {

// Each point's tangent, its parameter running 0, 1, 2... along the points:
// the chord to the neighbour at an end, half of both chords between.
void findTangents(const std::vector<Vector3>& points, std::vector<Vector3>& tangents) {
    const size_t n = points.size();
    tangents.assign(n, Vector3{});
    if (n < 2) return;
    tangents[0] = points[1] - points[0];
    tangents[n - 1] = points[n - 1] - points[n - 2];
    for (size_t i = 1; i + 1 < n; ++i) {
        Vector3 left = points[i] - points[i - 1], right = points[i + 1] - points[i];
        tangents[i] = {0.5f * left.x + 0.5f * right.x, 0.5f * left.y + 0.5f * right.y, 0.5f * left.z + 0.5f * right.z};
    }
}

}  // namespace

std::vector<Vector3> LineSmoother::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize) {
    Scratch scratch;
    std::vector<Vector3> output;
    SmoothLine(inputPoints, segmentSize, scratch, output);
    return output;
}

void LineSmoother::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize, Scratch& scratch,
                              std::vector<Vector3>& output) {
    output.clear();
    findTangents(inputPoints, scratch.tangents);
    const std::vector<Vector3>& tangents = scratch.tangents;
    for (size_t i = 0; i < inputPoints.size(); ++i) {
        output.push_back(inputPoints[i]);
        // A size of 0 or less would ask for endless points: the line stays plain.
        if (i + 1 >= inputPoints.size() || !(segmentSize > 0.0f)) continue;
        int m = static_cast<int>(Vector3::Distance(inputPoints[i], inputPoints[i + 1]) / segmentSize);
        const Vector3 a = inputPoints[i], b = inputPoints[i + 1], ta = tangents[i], tb = tangents[i + 1];
        const float start = static_cast<float>(i);
        for (int s = 1; s < m; ++s) {
            // The fraction as the parameter along the whole line gives it.
            float f = (static_cast<float>(s) / static_cast<float>(m) + start) - start;
            output.push_back({Mathf::Hermite(a.x, ta.x, b.x, tb.x, f), Mathf::Hermite(a.y, ta.y, b.y, tb.y, f),
                              Mathf::Hermite(a.z, ta.z, b.z, tb.z, f)});
        }
    }
}

}  // namespace Tarnel
