/*
 * Draws a sprite as a four-cornered quad placed by its object's transform. worldCorners does the
 * flipping, scaling, turning and moving for both bounds() and render(), so the reported box
 * matches what is drawn. render() tests that box against the view before it converts the corners
 * to target coordinates.
 */
#include "platform/presentation/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"

namespace {
// The sprite's corners in world space: bottom-left, bottom-right, top-right, top-left.
void worldCorners(const Transform& transform, const Sprite& sprite, bool flipX, bool flipY, Vector2 out[4]) {
    Rect b = sprite.bounds();
    // Mirroring turns the picture about the pivot, so a flipped character stays where it stood.
    float x0 = flipX ? -b.xMax() : b.xMin(), x1 = flipX ? -b.xMin() : b.xMax();
    // A sprite reaching from 0 to 2 above its pivot reaches from -2 to 0 when flipped; y0 stays
    // the lower edge.
    float y0 = flipY ? -b.yMax() : b.yMin(), y1 = flipY ? -b.yMin() : b.yMax();
    Vector3 position = transform.position();
    Vector2 scale = transform.lossyScale();
    float radians = transform.rotation() * Mathf::Deg2Rad;
    float c = std::cos(radians), s = std::sin(radians);
    // Scale comes before rotation, so it follows the sprite's own axes. Point (1, 0) with scale 2,
    // turned 90 degrees at (5, 5), lands on (5, 7).
    auto place = [&](float x, float y) {
        float sx = x * scale.x, sy = y * scale.y;
        return Vector2{position.x + sx * c - sy * s, position.y + sx * s + sy * c};
    };
    out[0] = place(x0, y0);
    out[1] = place(x1, y0);
    out[2] = place(x1, y1);
    out[3] = place(x0, y1);
}
}  // namespace

Rect SpriteRenderer::bounds() const {
    // Without a sprite the box is empty and sits at the object's position.
    if (!sprite) {
        Vector3 p = transform().position();
        return {p.x, p.y, 0, 0};
    }
    Vector2 corners[4];
    worldCorners(transform(), *sprite, flipX, flipY, corners);
    // Starts from a corner, since starting from zero would stretch the box to the world origin.
    Vector2 lo = corners[0], hi = corners[0];
    for (Vector2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

void SpriteRenderer::render(Painter& painter) {
    if (!sprite || color.a <= 0) return;
    Vector2 corners[4];
    worldCorners(transform(), *sprite, flipX, flipY, corners);
    Vector2 lo = corners[0], hi = corners[0];
    for (Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    if (!painter.worldView().Overlaps(Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y))) return;
    for (Vector2& c : corners) c = painter.worldToTarget(c);
    // Mirrored corners carry mirrored texels, so the picture turns about its pivot.
    painter.drawSpriteQuad(*sprite, corners, color, flipX, flipY);
}
