// Draws a sprite at its object's placement, tinted by `color` (alpha
// included), optionally mirrored.
#pragma once

#include <memory>

#include "platform/core/Tinted.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/Sprite.h"

class SpriteRenderer : public Renderer, public Tinted {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Color tint() const override { return color; }
    void setTint(Color value) override { color = value; }
    // World box of the drawn sprite (axis-aligned around a turned sprite).
    Rect bounds() const;

    void render(Painter& painter) override;
};
