#include "platform/presentation/LinePattern.h"

#include <algorithm>
#include <cmath>

#include "platform/presentation/Painter.h"

// From a polynomial good to a thousandth of a degree; only a direction
// close to a half or whole degree goes to the library, so the result is the same.
int LinePattern::wholeDegrees(Vector2 d) {
    float ax = std::fabs(d.x), ay = std::fabs(d.y);
    float small = std::min(ax, ay), large = std::max(ax, ay);
    if (!(large > 0) || !std::isfinite(large)) return static_cast<int>(std::round(std::atan2(d.y, d.x) * Mathf::Rad2Deg));
    float z = small / large, z2 = z * z;
    float angle = z * (0.99997726f + z2 * (-0.33262347f + z2 * (0.19354346f + z2 * (-0.11643287f + z2 * (0.05265332f + z2 * -0.01172120f)))));
    if (ay > ax) angle = 1.57079633f - angle;
    if (d.x < 0) angle = 3.14159265f - angle;
    float degrees = angle * Mathf::Rad2Deg;
    if (d.y < 0) degrees = -degrees;
    float fraction = degrees - std::floor(degrees);
    if (std::fabs(fraction - 0.5f) < 0.01f || fraction < 0.01f || fraction > 0.99f)
        return static_cast<int>(std::round(std::atan2(d.y, d.x) * Mathf::Rad2Deg));
    return static_cast<int>(std::round(degrees));
}

void LinePattern::placements(std::vector<Placement>& out) const {
    out.clear();
    if (positions_.size() < 2) return;
    const bool patterned = !sprites.empty() && spacing > 0;
    size_t copy = 0;
    // Arc length to the next copy, measured from the start of the current segment.
    float next = spacing * 0.5f;
    Vector2 firstDirection, lastDirection;
    for (size_t i = 1; i < positions_.size(); ++i) {
        Vector2 a = positions_[i - 1].xy(), b = positions_[i].xy();
        float length = Vector2::Distance(a, b);
        if (length <= 1e-6f) continue;
        Vector2 direction = (b - a) / length;
        if (firstDirection == Vector2{}) firstDirection = direction;
        lastDirection = direction;
        if (!patterned) continue;
        while (next <= length) {
            const Sprite* sprite = sprites[copy % sprites.size()].get();
            if (sprite) out.push_back({sprite, Vector2::Lerp(a, b, next / length), direction});
            ++copy;
            next += spacing;
        }
        next -= length;
    }
    if (!capSprite || firstDirection == Vector2{}) return;
    if (capStart) out.push_back({capSprite.get(), positions_.front().xy(), firstDirection * -1.0f});
    if (capEnd) out.push_back({capSprite.get(), positions_.back().xy(), lastDirection});
}

void LinePattern::render(Painter& painter) {
    if (color.a <= 0 || positions_.size() < 2) return;
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& p : positions_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float margin = 1.0f;  // no pattern sprite reaches farther off its line
    if (!painter.worldView().Overlaps(Rect::MinMaxRect(lo.x - margin, lo.y - margin, hi.x + margin, hi.y + margin))) return;

    placements(placed_);
    auto& copies = painter.resources().scratch<std::vector<Painter::TurnedCopy>>();
    copies.clear();
    for (const Placement& copy : placed_) {
        // Turned in whole degrees, so copies at the same angle share one
        // picture; a degree moves a pattern sprite's rim by a fraction of a pixel.
        copies.push_back({copy.sprite, copy.position, wholeDegrees(copy.direction)});
    }
    painter.drawTurnedCopies(copies, color);
}
