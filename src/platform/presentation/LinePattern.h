// Sprites laid one after another along a polyline, each turned to the
// line's direction where it sits: the links of a chain, the twists of a
// rope. Copies are `spacing` world units apart along the line's length and
// cycle through `sprites`; each sprite is drawn with its +x axis along the
// line. An end marked open gets `capSprite`, its +x pointing out of the
// line (a cut rope's frayed tip). Points are world positions.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Tinted.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/Sprite.h"

class LinePattern : public Renderer, public Tinted {
public:
    std::vector<std::shared_ptr<Sprite>> sprites;
    float spacing = 0.2f;  // world units, > 0
    Color color = Color::white();
    std::shared_ptr<Sprite> capSprite;
    bool capStart = false;
    bool capEnd = false;

    Color tint() const override { return color; }
    void setTint(Color value) override { color = value; }

    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }

    struct Placement {
        const Sprite* sprite;
        Vector2 position;
        Vector2 direction;  // unit, the sprite's +x
    };
    // Where every copy goes this frame, caps last.
    void placements(std::vector<Placement>& out) const;

    void render(Painter& painter) override;

private:
    std::vector<Vector3> positions_;
    std::vector<Placement> placed_;
};
