#include "platform/presentation/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"

namespace {
// A join's offset may grow this many half-widths at sharp corners, no more.
constexpr float miterLimit = 4.0f;
// Points closer than this (target pixels) to the strip without them are left
// out: on a dense rope most points are, and each costs two triangles.
constexpr float simplifyTolerance = 0.35f;
// A colour blend along the line shows in at least this many steps.
constexpr float colourBands = 32.0f;
constexpr float minimumPiece = 6.0f;  // target pixels

float distanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 e = b - a;
    float length = Vector2::Dot(e, e);
    float t = length > 0 ? std::clamp(Vector2::Dot(p - a, e) / length, 0.0f, 1.0f) : 0.0f;
    return Vector2::Distance(p, a + e * t);
}

// Ramer-Douglas-Peucker on an explicit stack.
std::vector<bool> pointsToKeep(const std::vector<Vector2>& points) {
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<size_t, size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        auto [first, last] = spans.back();
        spans.pop_back();
        float farthest = 0;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            float d = distanceToSegment(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest <= simplifyTolerance) continue;
        keep[at] = true;
        spans.push_back({first, at});
        spans.push_back({at, last});
    }
    return keep;
}

Vector2 perpendicular(Vector2 d) { return {-d.y, d.x}; }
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
    if (positions_.size() < 2) return;
    if (startColor.a <= 0 && endColor.a <= 0) return;

    // Target pixels, without repeated points (they have no direction).
    std::vector<Vector2> points;
    points.reserve(positions_.size());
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

    std::vector<float> along(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector2::Distance(points[i - 1], points[i]);
    const float total = along.back();
    if (points.size() > 2) {
        // Width and colour follow the length of the full line, so the kept
        // points keep their place along it.
        std::vector<bool> keep = pointsToKeep(points);
        size_t kept = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            if (!keep[i]) continue;
            points[kept] = points[i];
            along[kept] = along[i];
            ++kept;
        }
        points.resize(kept);
        along.resize(kept);
    }
    // A colour blend is drawn as short bands of one colour each: a span of
    // one colour fills fastest.
    const SDL_Color first = Painter::toSdl(startColor), last = Painter::toSdl(endColor);
    const bool oneColour = first.r == last.r && first.g == last.g && first.b == last.b && first.a == last.a;
    const float ppu = painter.pixelsPerUnit();
    const float band = oneColour ? 1e30f : std::max(minimumPiece, total / colourBands);
    if (!oneColour && total > 0) {
        std::vector<Vector2> finer{points.front()};
        std::vector<float> finerAlong{along.front()};
        for (size_t i = 1; i < points.size(); ++i) {
            float length = Vector2::Distance(points[i - 1], points[i]);
            int pieces = std::max(1, static_cast<int>(std::ceil(length / band)));
            for (int k = 1; k <= pieces; ++k) {
                float f = static_cast<float>(k) / pieces;
                finer.push_back(Vector2::Lerp(points[i - 1], points[i], f));
                finerAlong.push_back(Mathf::Lerp(along[i - 1], along[i], f));
            }
        }
        points.swap(finer);
        along.swap(finerAlong);
    }

    auto halfWidthAt = [&](float t) {
        // Thinner than a pixel would break up into dots.
        return std::max(0.5f, Mathf::Lerp(startWidth, endWidth, t) * ppu * 0.5f);
    };
    auto colourAt = [&](float t) { return Painter::toSdl(Color::Lerp(startColor, endColor, t)); };
    auto fraction = [&](size_t i) { return total > 0 ? along[i] / total : 0.0f; };

    // Each point's two strip corners.
    std::vector<Vector2> offsets(points.size());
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

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(points.size() * 4 + 2 * static_cast<size_t>(std::max(0, numCapVertices)) + 6);
    indices.reserve(points.size() * 6 + 6 * static_cast<size_t>(std::max(0, numCapVertices)) + 6);
    auto corner = [&](size_t i, float side, SDL_Color c) {
        Vector2 at = points[i] + offsets[i] * side;
        vertices.push_back({{at.x, at.y}, c, {0, 0}});
    };
    for (size_t i = 0; i < points.size(); ++i) {
        if (oneColour) {
            SDL_Color c = colourAt(0);
            corner(i, 1, c);
            corner(i, -1, c);
            if (i > 0) {
                int a = static_cast<int>(2 * (i - 1));
                indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
            }
        } else if (i > 0) {
            SDL_Color c = colourAt((fraction(i - 1) + fraction(i)) * 0.5f);
            int a = static_cast<int>(vertices.size());
            corner(i - 1, 1, c);
            corner(i - 1, -1, c);
            corner(i, 1, c);
            corner(i, -1, c);
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }

    if (numCapVertices > 0) {
        auto cap = [&](size_t at, Vector2 outward, float t) {
            int centre = static_cast<int>(vertices.size());
            SDL_Color c = colourAt(t);
            vertices.push_back({{points[at].x, points[at].y}, c, {0, 0}});
            float radius = halfWidthAt(t);
            Vector2 side = perpendicular(outward);
            int steps = numCapVertices + 1;
            for (int s = 0; s <= steps; ++s) {
                float angle = Mathf::PI * s / steps;
                Vector2 d = side * std::cos(angle) + outward * std::sin(angle);
                vertices.push_back({{points[at].x + d.x * radius, points[at].y + d.y * radius}, c, {0, 0}});
                if (s > 0) indices.insert(indices.end(), {centre, centre + s, centre + s + 1});
            }
        };
        cap(0, (points[0] - points[1]).normalized(), 0.0f);
        cap(points.size() - 1, (points.back() - points[points.size() - 2]).normalized(), 1.0f);
    }
    bool opaque = first.a == 255 && last.a == 255;
    painter.fillTriangles(vertices, indices, !opaque);
}
