#include "platform/presentation/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"

namespace {
// A join's offset may grow this many half-widths at sharp corners, no more.
constexpr float miterLimit = 4.0f;
// Points closer than this (target pixels) to the strip without them are left
// out: on a dense rope most points are, and each costs a quad.
constexpr float simplifyTolerance = 0.35f;

// Ramer-Douglas-Peucker on an explicit stack. Distances to a span's chord
// are compared squared and times the chord's squared length, which keeps
// divisions out of the loop over the points.
void pointsToKeep(const std::vector<Vector2>& points, std::vector<bool>& keep,
                  std::vector<std::pair<size_t, size_t>>& spans) {
    keep.assign(points.size(), false);
    keep.front() = keep.back() = true;
    spans.assign(1, {0, points.size() - 1});
    while (!spans.empty()) {
        auto [first, last] = spans.back();
        spans.pop_back();
        const Vector2 a = points[first], b = points[last], chord = b - a;
        const float length = Vector2::Dot(chord, chord);
        const float scale = length > 0 ? length : 1.0f;
        float farthest = 0;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            Vector2 fromA = points[i] - a;
            float along = Vector2::Dot(fromA, chord);
            float d;
            if (along <= 0) {
                d = fromA.sqrMagnitude() * scale;
            } else if (along >= length) {
                d = (points[i] - b).sqrMagnitude() * scale;
            } else {
                float cross = fromA.x * chord.y - fromA.y * chord.x;
                d = cross * cross;
            }
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest <= simplifyTolerance * simplifyTolerance * scale) continue;
        keep[at] = true;
        spans.push_back({first, at});
        spans.push_back({at, last});
    }
}

Vector2 perpendicular(Vector2 d) { return {-d.y, d.x}; }

// Working buffers of the line drawing, kept by the painter's resources.
struct Scratch {
    std::vector<Vector2> points, offsets;
    std::vector<float> along;
    std::vector<bool> keep;
    std::vector<std::pair<size_t, size_t>> spans;
    Geometry strip;
};

// Leaves out the points the strip does not need. Width and colour follow
// the length of the full line, so the kept points keep their place along it.
void thinOut(Scratch& buffers) {
    std::vector<Vector2>& points = buffers.points;
    std::vector<float>& along = buffers.along;
    pointsToKeep(points, buffers.keep, buffers.spans);
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!buffers.keep[i]) continue;
        points[kept] = points[i];
        along[kept] = along[i];
        ++kept;
    }
    points.resize(kept);
    along.resize(kept);
}
}  // namespace

void LineRenderer::setPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

// Target pixels without repeated points (they have no direction); false
// when the line, with its width, lies wholly outside the view.
bool LineRenderer::collectPoints(Painter& painter, std::vector<Vector2>& points) const {
    points.clear();
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& p : positions_) {
        Vector2 world = useWorldSpace ? p.xy() : transform().TransformPoint(p).xy();
        lo = {std::min(lo.x, world.x), std::min(lo.y, world.y)};
        hi = {std::max(hi.x, world.x), std::max(hi.y, world.y)};
        Vector2 target = painter.worldToTarget(world);
        if (!points.empty() && (target - points.back()).sqrMagnitude() < 1e-4f) continue;
        points.push_back(target);
    }
    if (points.size() < 2) return false;
    float widest = std::max(startWidth, endWidth);
    Rect reach = Rect::MinMaxRect(lo.x - widest, lo.y - widest, hi.x + widest, hi.y + widest);
    return painter.worldView().Overlaps(reach);
}

// Each point's offset to its two strip corners: along the bisector of its
// segments, longer at a bend (up to the miter limit) so the width holds.
void LineRenderer::jointOffsets(const std::vector<Vector2>& points, const std::vector<float>& fractions, float ppu,
                                std::vector<Vector2>& offsets) const {
    auto halfWidthAt = [&](float t) {
        // Thinner than a pixel would break up into dots.
        return std::max(0.5f, Mathf::Lerp(startWidth, endWidth, t) * ppu * 0.5f);
    };
    offsets.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 before = i > 0 ? (points[i] - points[i - 1]).normalized() : Vector2{};
        Vector2 after = i + 1 < points.size() ? (points[i + 1] - points[i]).normalized() : Vector2{};
        Vector2 normal;
        float stretch = 1.0f;
        if (i == 0) {
            normal = perpendicular(after);
        } else if (i + 1 == points.size()) {
            normal = perpendicular(before);
        } else {
            Vector2 tangent = (before + after).normalized();
            if (tangent.sqrMagnitude() < 1e-6f) tangent = before;  // the line turns straight back
            normal = perpendicular(tangent);
            float cosine = Vector2::Dot(normal, perpendicular(before));
            stretch = std::min(miterLimit, 1.0f / std::max(cosine, 1.0f / miterLimit));
        }
        offsets[i] = normal * (halfWidthAt(fractions[i]) * stretch);
    }
}

// Two vertices a point, coloured by its place along the line; a quad
// between neighbours, as a fan from its first corner (which stays right
// when a sharp turn folds it).
void LineRenderer::buildStrip(const std::vector<Vector2>& points, const std::vector<Vector2>& offsets,
                              const std::vector<float>& fractions, Geometry& strip) const {
    strip.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const SDL_Color colour = Painter::toSdl(Color::Lerp(startColor, endColor, fractions[i]));
        const Vector2 left = points[i] + offsets[i], right = points[i] - offsets[i];
        strip.vertices.push_back({{left.x, left.y}, colour, {0, 0}});
        strip.vertices.push_back({{right.x, right.y}, colour, {0, 0}});
        if (i == 0) continue;
        const int here = static_cast<int>(2 * i), before = here - 2;
        strip.indices.insert(strip.indices.end(), {here, before, before + 1, here, before + 1, here + 1});
    }
}

// Half discs on the strip's end corners, sharing the end edge exactly.
void LineRenderer::addCaps(const std::vector<Vector2>& points, const std::vector<Vector2>& offsets,
                           Geometry& strip) const {
    if (numCapVertices <= 0) return;
    const int steps = std::min(numCapVertices, maxCapVertices) + 1;  // a round cap needs no more
    std::vector<Vector2> fan(static_cast<size_t>(steps) + 1);
    auto cap = [&](size_t at, Vector2 from, Vector2 to, Vector2 away, Color colour) {
        Vector2 centre = points[at];
        Vector2 side = from - centre;
        Vector2 outward = away.normalized() * side.magnitude();
        fan.front() = from;
        for (int s = 1; s < steps; ++s) {
            float angle = Mathf::PI * s / steps;
            fan[static_cast<size_t>(s)] = centre + side * std::cos(angle) + outward * std::sin(angle);
        }
        fan.back() = to;
        strip.addFan(fan.data(), steps + 1, Painter::toSdl(colour));
    };
    const size_t end = points.size() - 1;
    cap(0, points[0] - offsets[0], points[0] + offsets[0], points[0] - points[1], startColor);
    cap(end, points[end] + offsets[end], points[end] - offsets[end], points[end] - points[end - 1], endColor);
}

void LineRenderer::render(Painter& painter) {
    if (hidden || positions_.size() < 2) return;
    if (startColor.a <= 0 && endColor.a <= 0) return;
    Scratch& buffers = painter.resources().scratch<Scratch>();
    if (!collectPoints(painter, buffers.points)) return;

    std::vector<float>& along = buffers.along;
    along.assign(buffers.points.size(), 0.0f);
    for (size_t i = 1; i < buffers.points.size(); ++i)
        along[i] = along[i - 1] + Vector2::Distance(buffers.points[i - 1], buffers.points[i]);
    const float total = along.back();
    if (buffers.points.size() > 2) thinOut(buffers);
    // From here on `along` holds each point's fraction of the whole length.
    for (float& a : along) a = total > 0 ? a / total : 0.0f;

    jointOffsets(buffers.points, along, painter.pixelsPerUnit(), buffers.offsets);
    buildStrip(buffers.points, buffers.offsets, along, buffers.strip);
    addCaps(buffers.points, buffers.offsets, buffers.strip);
    const bool opaque = Painter::toSdl(startColor).a == 255 && Painter::toSdl(endColor).a == 255;
    painter.drawGeometry(buffers.strip, nullptr, !opaque);
}
