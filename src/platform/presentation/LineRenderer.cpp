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
// A colour blend along the line shows in at least this many steps.
constexpr float colourBands = 32.0f;
constexpr float minimumPiece = 6.0f;  // target pixels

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
    std::vector<Vector2> points, finer, offsets;
    std::vector<float> along, finerAlong;
    std::vector<bool> keep;
    std::vector<std::pair<size_t, size_t>> spans;
    FlatPolygons polygons;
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

// Cuts every piece into parts no longer than `band`, so a colour blend can
// be drawn a band of one colour at a time.
void splitIntoBands(Scratch& buffers, float band) {
    const std::vector<Vector2>& points = buffers.points;
    const std::vector<float>& along = buffers.along;
    std::vector<Vector2>& finer = buffers.finer;
    std::vector<float>& finerAlong = buffers.finerAlong;
    finer.assign(1, points.front());
    finerAlong.assign(1, along.front());
    for (size_t i = 1; i < points.size(); ++i) {
        float length = Vector2::Distance(points[i - 1], points[i]);
        // As a float first: an endless or undefined length must not reach the cast.
        float wanted = std::ceil(length / band);
        int pieces = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.0f, 4096.0f)) : 1;
        for (int k = 1; k <= pieces; ++k) {
            float f = static_cast<float>(k) / pieces;
            finer.push_back(Vector2::Lerp(points[i - 1], points[i], f));
            finerAlong.push_back(Mathf::Lerp(along[i - 1], along[i], f));
        }
    }
    buffers.points.swap(finer);
    buffers.along.swap(finerAlong);
}

uint32_t argbOf(SDL_Color c) {
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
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

void LineRenderer::render(Painter& painter) {
    if (hidden || positions_.size() < 2) return;
    if (startColor.a <= 0 && endColor.a <= 0) return;

    // Target pixels, without repeated points (they have no direction).
    Scratch& buffers = painter.resources().scratch<Scratch>();
    std::vector<Vector2>& points = buffers.points;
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
    if (points.size() < 2) return;
    float widest = std::max(startWidth, endWidth);
    Rect reach = Rect::MinMaxRect(lo.x - widest, lo.y - widest, hi.x + widest, hi.y + widest);
    if (!painter.worldView().Overlaps(reach)) return;

    std::vector<float>& along = buffers.along;
    along.assign(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector2::Distance(points[i - 1], points[i]);
    const float total = along.back();
    if (points.size() > 2) thinOut(buffers);
    // A colour blend is drawn as short bands of one colour each: a span of
    // one colour fills fastest.
    const SDL_Color first = Painter::toSdl(startColor), last = Painter::toSdl(endColor);
    const bool oneColour = first.r == last.r && first.g == last.g && first.b == last.b && first.a == last.a;
    const float ppu = painter.pixelsPerUnit();
    const float band = oneColour ? 1e30f : std::max(minimumPiece, total / colourBands);
    if (!oneColour && total > 0) splitIntoBands(buffers, band);

    auto halfWidthAt = [&](float t) {
        // Thinner than a pixel would break up into dots.
        return std::max(0.5f, Mathf::Lerp(startWidth, endWidth, t) * ppu * 0.5f);
    };
    auto colourAt = [&](float t) { return Painter::toSdl(Color::Lerp(startColor, endColor, t)); };
    auto fraction = [&](size_t i) { return total > 0 ? along[i] / total : 0.0f; };

    // Each point's two strip corners.
    std::vector<Vector2>& offsets = buffers.offsets;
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
        offsets[i] = normal * (halfWidthAt(fraction(i)) * stretch);
    }

    // Quads between neighbouring points, corners in order round each (a fan
    // from the first corner when a sharp turn folds one).
    FlatPolygons& polygons = buffers.polygons;
    polygons.clear();
    auto corner = [&](size_t i, float side) { return points[i] + offsets[i] * side; };
    const uint32_t firstArgb = argbOf(first);
    for (size_t i = 1; i < points.size(); ++i) {
        uint32_t colour = oneColour ? firstArgb : argbOf(colourAt((fraction(i - 1) + fraction(i)) * 0.5f));
        polygons.add({corner(i, 1), corner(i - 1, 1), corner(i - 1, -1), corner(i, -1)}, colour);
    }

    if (numCapVertices > 0) {
        // Half discs on the strip's end corners, `from` round to `to`; they
        // share the end edge exactly, so no pixel there is left out or drawn twice.
        auto cap = [&](size_t at, Vector2 from, Vector2 to, Vector2 away, float t) {
            Vector2 centre = points[at];
            Vector2 side = from - centre;
            Vector2 outward = away.normalized() * side.magnitude();
            int steps = std::min(numCapVertices, maxCapVertices) + 1;  // a round cap needs no more
            int begin = static_cast<int>(polygons.corners.size());
            polygons.corners.push_back(from);
            for (int s = 1; s < steps; ++s) {
                float angle = Mathf::PI * s / steps;
                polygons.corners.push_back(centre + side * std::cos(angle) + outward * std::sin(angle));
            }
            polygons.corners.push_back(to);
            polygons.shapes.push_back({begin, steps + 1, argbOf(colourAt(t))});
        };
        const size_t end = points.size() - 1;
        cap(0, corner(0, -1), corner(0, 1), points[0] - points[1], 0.0f);
        cap(end, corner(end, 1), corner(end, -1), points[end] - points[end - 1], 1.0f);
    }
    bool opaque = first.a == 255 && last.a == 255;
    painter.fillPolygons(polygons, !opaque);
}
