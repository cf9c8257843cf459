#include "rope/LineSmoother.h"

namespace Tarnel {

namespace {

void rebuild(Curve& curve, const std::vector<Vector3>& points, float Vector3::*coordinate) {
    // Keys are removed from the back and appended at the back, so the
    // curve's storage is kept and every insertion is at the end.
    while (curve.length() > 0) curve.RemoveKey(curve.length() - 1);
    for (size_t i = 0; i < points.size(); ++i) curve.AddKey(static_cast<float>(i), points[i].*coordinate);
    for (int i = 0; i < curve.length(); ++i) curve.SmoothTangents(i, 0.0f);
}

}  // namespace

std::vector<Vector3> LineSmoother::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize) {
    Curves curves;
    std::vector<Vector3> output;
    SmoothLine(inputPoints, segmentSize, curves, output);
    return output;
}

void LineSmoother::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize, Curves& curves,
                              std::vector<Vector3>& output) {
    output.clear();
    rebuild(curves.x, inputPoints, &Vector3::x);
    rebuild(curves.y, inputPoints, &Vector3::y);
    rebuild(curves.z, inputPoints, &Vector3::z);

    for (size_t i = 0; i < inputPoints.size(); ++i) {
        output.push_back(inputPoints[i]);
        // A size of 0 or less would ask for endless points: the line stays plain.
        if (i + 1 >= inputPoints.size() || !(segmentSize > 0.0f)) continue;
        int m = static_cast<int>(Vector3::Distance(inputPoints[i], inputPoints[i + 1]) / segmentSize);
        for (int s = 1; s < m; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(m) + static_cast<float>(i);
            output.push_back({curves.x.Evaluate(t), curves.y.Evaluate(t), curves.z.Evaluate(t)});
        }
    }
}

}  // namespace Tarnel
