/*
 * Evaluates curves by nesting clamped interpolations: a cubic blends two quadratics over
 * overlapping control points, so at t = 0.5 A and D weigh 1/8 each, B and C 3/8.
 */
#include "rope/Bezier.h"

namespace Tarnel::Bezier {

namespace {
Vector3 lerp(Vector3 p, Vector3 q, float t) { return Vector3::Lerp(p, q, Mathf::Clamp01(t)); }
}  // namespace

Vector3 Bezier::Quadratic(Vector3 A, Vector3 B, Vector3 C, float t) { return lerp(lerp(A, B, t), lerp(B, C, t), t); }

Vector3 Bezier::Cubic(Vector3 A, Vector3 B, Vector3 C, Vector3 D, float t) {
    return lerp(Quadratic(A, B, C, t), Quadratic(B, C, D, t), t);
}

}  // namespace Tarnel::Bezier
