// Geometry helpers of the physics layer: placements as affine maps, collider
// outlines turned into valid Box2D shapes, exact overlap tests.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/physics/PhysicsInternal.h"

// Maps collider outlines into a body's frame, turns them into shapes Box2D accepts, and tests
// shapes for overlap. An Affine2 carries the placement; ShapeBuilder::add applies it to the
// outline, then welds polygon corners, makes them counter-clockwise and cuts them into convex
// pieces. The order matters, since the convexity test and the ear clipping both rely on that
// winding. Pieces too small or thin for Box2D are dropped without an error.
float Affine2::maxScale() const { return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }

bool Affine2::nearlyEquals(const Affine2& o) const {
    // The tolerance is absolute, the same for scales and offsets. A NaN in either map makes the
    // result false.
    const float eps = 1e-5f;
    return std::fabs(a - o.a) < eps && std::fabs(b - o.b) < eps && std::fabs(c - o.c) < eps &&
           std::fabs(d - o.d) < eps && std::fabs(tx - o.tx) < eps && std::fabs(ty - o.ty) < eps;
}

Affine2 Affine2::of(const Transform& transform) {
    // Probes the transform with the origin and two unit points; subtracting the origin leaves the
    // axis columns. At (5, 2) with scale 2, (1, 0) lands on (7, 2), so a = 2 and b = 0.
    Vector2 origin = transform.TransformPoint({0, 0, 0}).xy();
    Vector2 x = transform.TransformPoint({1, 0, 0}).xy() - origin;
    Vector2 y = transform.TransformPoint({0, 1, 0}).xy() - origin;
    return {x.x, x.y, y.x, y.y, origin.x, origin.y};
}

Affine2 Affine2::inverseOf(const b2Transform& frame) {
    // Rotation by -angle, after moving the frame's origin to 0.
    float cs = frame.q.c;
    float sn = frame.q.s;
    Affine2 inverse{cs, -sn, sn, cs, 0, 0};
    // The offset is the frame's negated origin after the inverse rotation. For a frame at (3, 0)
    // turned 90 degrees it is (0, 3), and world point (3, 1) maps to (1, 0).
    Vector2 moved = inverse.apply({-frame.p.x, -frame.p.y});
    inverse.tx = moved.x;
    inverse.ty = moved.y;
    return inverse;
}

// Applies this map first, then `o`. Moving by (1, 0) and then scaling by 2 gives a = 2, tx = 2, so
// (1, 0) goes to (4, 0).
Affine2 Affine2::then(const Affine2& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

ColliderPair::ColliderPair(const Collider2D& x, const Collider2D& y) {
    // Sorting the ids makes (7, 3) and (3, 7) the same key, for equality and hash alike.
    low = std::min(x.instanceId(), y.instanceId());
    high = std::max(x.instanceId(), y.instanceId());
}

namespace {
// Positive when o, a, b turn left, negative when they turn right, zero when they lie on a line.
float cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Positive for counter-clockwise rings: a unit square gives 1, or -1 when listed clockwise.
float signedArea(const std::vector<Vector2>& points) {
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 p = points[i];
        Vector2 q = points[(i + 1) % points.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return area * 0.5f;
}

// Drops points that Box2D would weld together, and consecutive repeats.
std::vector<Vector2> welded(const std::vector<Vector2>& points) {
    const float weld = 0.5f * b2_linearSlop;
    std::vector<Vector2> kept;
    kept.reserve(points.size());
    for (Vector2 p : points) {
        bool unique = true;
        // Compares with kept points only. With a slop of 0.005 the limit is 0.0025, so of x = 0,
        // 0.002, 0.004 the middle one goes and the last stays.
        for (Vector2 k : kept) unique = unique && (p - k).sqrMagnitude() > weld * weld;
        if (unique) kept.push_back(p);
    }
    return kept;
}

bool isConvex(const std::vector<Vector2>& ccw) {
    size_t n = ccw.size();
    for (size_t i = 0; i < n; ++i) {
        // Needs counter-clockwise order. Corners on a straight line give zero and still count as
        // convex.
        if (cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0) return false;
    }
    return true;
}

bool insideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Points on the border count as inside, so an ear with another corner on its edge is refused.
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into triangles.
std::vector<std::vector<Vector2>> triangulate(std::vector<Vector2> ring) {
    std::vector<std::vector<Vector2>> triangles;
    // An upper bound on passes. Each pass removes one corner or stops, so a ring of 5 takes two of
    // its 33.
    size_t guard = ring.size() * ring.size() + 8;
    while (ring.size() > 3 && guard-- > 0) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            Vector2 prev = ring[(i + n - 1) % n];
            Vector2 here = ring[i];
            Vector2 next = ring[(i + 1) % n];
            // Reflex and straight corners cannot be ears.
            if (cross(prev, here, next) <= 0) continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                empty = !insideTriangle(ring[j], prev, here, next);
            }
            if (!empty) continue;
            triangles.push_back({prev, here, next});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was found
    }
    if (ring.size() == 3) triangles.push_back(ring);
    return triangles;
}

// Welds in place: the same points `welded` keeps, in the same order.
void weldInPlace(std::vector<Vector2>& points) {
    const float weld = 0.5f * b2_linearSlop;
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 p = points[i];
        bool unique = true;
        for (size_t k = 0; k < kept; ++k) unique = unique && (p - points[k]).sqrMagnitude() > weld * weld;
        // `kept` never runs ahead of `i`, so no unread point is overwritten.
        if (unique) points[kept++] = p;
    }
    points.resize(kept);
}
}  // namespace

// The lists keep their capacity, and the last convex piece stays remembered for the next build.
void ShapeBuilder::clear() {
    polygons.clear();
    circles.clear();
    edges.clear();
}

bool ShapeBuilder::addPiece(const std::vector<Vector2>& given, bool alreadyWelded) {
    std::vector<Vector2> weldedCopy;
    if (!alreadyWelded) weldedCopy = welded(given);
    const std::vector<Vector2>& piece = alreadyWelded ? given : weldedCopy;
    // Box2D asserts on corner counts outside 3 to b2_maxPolygonVertices and on degenerate
    // outlines, so such pieces are turned away before Set.
    if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices || std::fabs(signedArea(piece)) < 1e-6f) return false;
    b2Vec2 points[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) points[i] = toBox2D(piece[i]);
    addConvex(points, static_cast<int>(piece.size()));
    return true;
}

void ShapeBuilder::addConvex(const b2Vec2* points, int count) {
    b2PolygonShape& shape = polygons.emplace_back();
    // Bit for bit the same corners give the same shape: Box2D's hull is skipped.
    if (count == lastCount_ && std::memcmp(points, lastPoints_, sizeof(b2Vec2) * static_cast<size_t>(count)) == 0) {
        shape = lastShape_;
        return;
    }
    shape.Set(points, count);
    // Remembers the corners as given, not the shape's own vertices, because the hull may reorder
    // them and the comparison above would then miss.
    std::copy(points, points + count, lastPoints_);
    lastCount_ = count;
    lastShape_ = shape;
}

void ShapeBuilder::add(const ColliderShape& shape, const Affine2& toBody) {
    switch (shape.kind) {
        case ColliderShape::Kind::Circle: {
            // A circle stays a circle under uneven scale and takes the larger one: radius 0.5
            // scaled by (2, 3) becomes 1.5.
            float radius = std::fabs(shape.radius) * toBody.maxScale();
            if (radius < 1e-4f) return;
            b2CircleShape circle;
            circle.m_p = toBox2D(toBody.apply(shape.center));
            circle.m_radius = radius;
            circles.push_back(circle);
            return;
        }
        case ColliderShape::Kind::Edges: {
            // An open chain: n points give up to n - 1 edges, with none from last to first.
            // Writing i + 1 keeps an empty list from wrapping around.
            for (size_t i = 0; i + 1 < shape.points.size(); ++i) {
                Vector2 from = toBody.apply(shape.points[i]);
                Vector2 to = toBody.apply(shape.points[i + 1]);
                if ((to - from).magnitude() < b2_linearSlop) continue;
                b2EdgeShape edge;
                edge.SetTwoSided(toBox2D(from), toBox2D(to));
                edges.push_back(edge);
            }
            return;
        }
        case ColliderShape::Kind::Polygon: {
            std::vector<Vector2>& ring = ring_;
            ring.clear();
            for (Vector2 p : shape.points) ring.push_back(toBody.apply(p));
            weldInPlace(ring);
            if (ring.size() < 3) return;
            // Checked after the mapping, since a mirroring scale flips the winding.
            if (signedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
            if (isConvex(ring)) {
                if (ring.size() <= b2_maxPolygonVertices) {
                    addPiece(ring, true);
                    return;
                }
                // A fan of convex slices of at most 8 corners each.
                for (size_t first = 1; first + 1 < ring.size(); first += b2_maxPolygonVertices - 2) {
                    // Slices share corner 0 and their border corner, which leaves no gap. With 8
                    // corners at most the step is 6: a ring of 12 gives 0, 1 to 7 and then 0, 7 to
                    // 11.
                    std::vector<Vector2> slice{ring[0]};
                    for (size_t i = first; i < ring.size() && slice.size() < b2_maxPolygonVertices; ++i)
                        slice.push_back(ring[i]);
                    addPiece(slice, false);
                }
                return;
            }
            for (auto& triangle : triangulate(ring)) addPiece(triangle, false);
            return;
        }
    }
}

namespace {
// The radius that belongs to the outline: circles have one, polygons and
// edges only carry Box2D's skin.
float trueRadius(const b2Shape& shape) { return shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f; }
}  // namespace

bool shapesOverlap(const b2Shape& a, const b2Transform& frameA, const b2Shape& b, const b2Transform& frameB) {
    b2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.transformA = frameA;
    input.transformB = frameB;
    // Measures between the bare cores, without Box2D's skin; real circle radii are added back at
    // the end.
    input.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so it must be marked empty.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    if (output.distance <= 10.0f * b2_epsilon) {
        // Cores touch or overlap; for polygons this also covers containment.
        return true;
    }
    // Touching counts as overlap. Circles of radius 0.5 and 0.25 with centres 0.7 apart overlap,
    // as 0.7 <= 0.75.
    return output.distance <= trueRadius(a) + trueRadius(b);
}
