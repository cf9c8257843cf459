/*
 * Draws a sprite or plain colour into a rectangle, cut down by the fill amount. The rectangle is
 * first narrowed to the sprite's aspect if asked, then a partial radial fill goes out as a
 * triangle fan, while other fills shrink the rectangle and the sprite part together.
 */
#include "platform/presentation/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/presentation/Painter.h"

// NaN is tested first because std::clamp would hand it back unchanged.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

namespace {
// The pie slice of a Radial360 fill as a fan in the unit square (-1..1),
// each point on the square's edge.
std::vector<Vector2> radialFan(float amount, int origin, bool clockwise) {
    static const float startAngles[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    float start = startAngles[std::clamp(origin, 0, 3)];
    // Degrees grow counter-clockwise, so a clockwise sweep is negative: a quarter from the top
    // runs from 90 to 0.
    float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
    std::vector<float> angles{start};
    // The square's corners must be points of the fan, or its edges would bow.
    for (float corner = -135.0f; corner < 585.0f; corner += 90.0f) {
        float relative = clockwise ? start - corner : corner - start;
        if (relative > 0 && relative < std::fabs(sweep)) angles.push_back(corner);
    }
    angles.push_back(start + sweep);
    // The first and last angles stay in place; only the corners between them are put in turning
    // order.
    std::sort(angles.begin() + 1, angles.end() - 1, [&](float a, float b) { return clockwise ? a > b : a < b; });
    std::vector<Vector2> points{{0, 0}};
    for (float angle : angles) {
        float radians = angle * Mathf::Deg2Rad;
        Vector2 d{std::cos(radians), std::sin(radians)};
        // Dividing by the larger component pushes the point out to the square: at 45 degrees
        // (0.707, 0.707) becomes (1, 1).
        float reach = std::max(std::fabs(d.x), std::fabs(d.y));
        points.push_back(d / reach);
    }
    return points;
}
}  // namespace

void Image::drawWidget(Painter& painter, const Rect& screenRect) {
    // Empty sizes must leave here, since the aspect test below divides by the height.
    if (color.a <= 0 || fillAmount_ <= 0 || screenRect.width <= 0 || screenRect.height <= 0) return;
    Rect target = screenRect;
    // The spare room is split evenly: a 2:1 sprite in a 100 x 100 rectangle is drawn 50 high, 25
    // above the bottom.
    if (preserveAspect && sprite && sprite->rect().height > 0) {
        float aspect = sprite->rect().width / sprite->rect().height;
        if (target.width / target.height > aspect) {
            float width = target.height * aspect;
            target = {target.x + (target.width - width) * 0.5f, target.y, width, target.height};
        } else {
            float height = target.width / aspect;
            target = {target.x, target.y + (target.height - height) * 0.5f, target.width, height};
        }
    }

    if (fillMethod == FillMethod::Radial360 && fillAmount_ < 1.0f) {
        std::vector<Vector2> fan = radialFan(fillAmount_, fillOrigin, fillClockwise);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Color c = Painter::toSdl(color);
        Rect uvRect{0, 0, 1, 1};
        std::shared_ptr<Texture2D> texels;
        if (sprite && sprite->texture()) {
            texels = sprite->texture();
            Rect r = sprite->rect();
            float w = static_cast<float>(texels->width()), h = static_cast<float>(texels->height());
            // Sprite rectangles count y from the bottom, texture coordinates from the top: a
            // sprite over the lowest 20 rows of a 100-row texture starts at v = 0.8.
            uvRect = {r.x / w, 1.0f - r.yMax() / h, r.width / w, r.height / h};
        }
        for (Vector2 p : fan) {
            Vector2 unit{(p.x + 1) * 0.5f, (p.y + 1) * 0.5f};
            Vector2 at = painter.screenToTarget({target.x + unit.x * target.width, target.y + unit.y * target.height});
            Vector2 uv{uvRect.x + unit.x * uvRect.width, uvRect.y + (1 - unit.y) * uvRect.height};
            vertices.push_back({{at.x, at.y}, c, {uv.x, uv.y}});
        }
        // Vertex 0 is the centre; every triangle joins it to two neighbouring edge points.
        for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        painter.drawTriangles(vertices, indices, texels);
        return;
    }

    Rect shown = target;
    Rect part{0, 0, 1, 1};
    // Cutting both rectangles by the same share crops the sprite without squashing it. For a width
    // of 200, amount 0.25 and origin 1, the last 50 pixels show the part from 0.75 on.
    if (fillAmount_ < 1.0f && fillMethod == FillMethod::Horizontal) {
        shown.width = target.width * fillAmount_;
        part.width = fillAmount_;
        if (fillOrigin == 1) {
            shown.x = target.xMax() - shown.width;
            part.x = 1 - fillAmount_;
        }
    } else if (fillAmount_ < 1.0f && fillMethod == FillMethod::Vertical) {
        shown.height = target.height * fillAmount_;
        part.height = fillAmount_;
        if (fillOrigin == 1) {
            shown.y = target.yMax() - shown.height;
            part.y = 1 - fillAmount_;
        }
    }
    if (sprite) painter.drawSpritePart(*sprite, shown, part, color);
    else painter.fillRect(shown, color);
}
