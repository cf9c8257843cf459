/*
 * Spreads sprites along a polyline by arc length and draws them in one batch. Rendering first
 * skips lines outside the view, then computes the placements and copies them into a scratch buffer
 * for the painter.
 */
#include "platform/presentation/LinePattern.h"

#include <algorithm>
#include <cmath>

#include "platform/presentation/Painter.h"

void LinePattern::placements(std::vector<Placement>& out) const {
    out.clear();
    if (positions_.size() < 2) return;
    // A spacing of zero would never move `next` on, and the loop below would not end.
    const bool patterned = !sprites.empty() && spacing > 0;
    size_t copy = 0;
    // Arc length to the next copy, measured from the start of the current segment.
    float next = spacing * 0.5f;
    Vector2 firstDirection, lastDirection;
    for (size_t i = 1; i < positions_.size(); ++i) {
        Vector2 a = positions_[i - 1].xy(), b = positions_[i].xy();
        float length = Vector2::Distance(a, b);
        // Such a short segment has no usable direction, and dividing by its length could fail.
        if (length <= 1e-6f) continue;
        Vector2 direction = (b - a) / length;
        if (firstDirection == Vector2{}) firstDirection = direction;
        lastDirection = direction;
        if (!patterned) continue;
        while (next <= length) {
            const Sprite* sprite = sprites[copy % sprites.size()].get();
            // A null sprite leaves a gap but still takes its turn in the cycle.
            if (sprite) out.push_back({sprite, Vector2::Lerp(a, b, next / length), direction});
            ++copy;
            next += spacing;
        }
        // Carries the rest over the bend: with spacing 0.2 and a 0.45 segment, copies sit at 0.1
        // and 0.3, and the next 0.05 into the following segment.
        next -= length;
    }
    if (!capSprite || firstDirection == Vector2{}) return;
    // The first direction points into the line, so it is reversed for the start cap.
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
    if (!painter.worldView().Overlaps(Rect::MinMaxRect(lo.x - margin, lo.y - margin, hi.x + margin, hi.y + margin)))
        return;

    placements(placed_);
    auto& copies = painter.resources().scratch<std::vector<Painter::TurnedCopy>>();
    copies.clear();
    for (const Placement& copy : placed_) copies.push_back({copy.sprite, copy.position, copy.direction});
    painter.drawTurnedCopies(copies, color);
}
