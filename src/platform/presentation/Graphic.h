// Base of the widgets that draw (Image, Text): a colour that tints the
// drawing, alpha included, and reachable by animation through `Tinted`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Tinted.h"
#include "platform/presentation/Rect.h"

class Painter;

class Graphic : public Behaviour, public Tinted {
public:
    Color color = Color::white();
    // False: clicks go through this widget to the ones below.
    bool raycastTarget = true;

    Color tint() const override { return color; }
    void setTint(Color value) override { color = value; }

    // Run-time side: draws into `screenRect` (logical pixels, origin bottom-left).
    virtual void drawWidget(Painter& painter, const Rect& screenRect) = 0;
};
