#include "platform/presentation/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"

namespace {
// A join's offset may grow this many half-widths at sharp corners, no more.
constexpr float miterLimit = 4.0f;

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
    const float ppu = painter.pixelsPerUnit();

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(points.size() * 2 + 2 * static_cast<size_t>(std::max(0, numCapVertices)) + 2);
    indices.reserve(points.size() * 6 + 6 * static_cast<size_t>(std::max(0, numCapVertices)));

    auto halfWidthAt = [&](float t) {
        // Thinner than a pixel would break up into dots.
        return std::max(0.5f, Mathf::Lerp(startWidth, endWidth, t) * ppu * 0.5f);
    };
    auto colourAt = [&](float t) { return Painter::toSdl(Color::Lerp(startColor, endColor, t)); };

    for (size_t i = 0; i < points.size(); ++i) {
        float t = total > 0 ? along[i] / total : 0.0f;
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
        Vector2 offset = normal * (halfWidthAt(t) * stretch);
        SDL_Color c = colourAt(t);
        vertices.push_back({{points[i].x + offset.x, points[i].y + offset.y}, c, {0, 0}});
        vertices.push_back({{points[i].x - offset.x, points[i].y - offset.y}, c, {0, 0}});
        if (i > 0) {
            int a = static_cast<int>(2 * (i - 1));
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
    painter.drawTriangles(vertices, indices);
}
