// Draws the ad stand-ins' overlays as a screen overlay of the presentation
// layer (their presses go to AdServices, which the input router asks
// first). The layer registers itself while it lives; the program keeps one
// beside its engine, made after the presentation module and gone before
// the engine:
//     AdOverlayLayer adOverlays(*engine);
#pragma once

#include "platform/presentation/ScreenPainter.h"

class Engine;

class AdOverlayLayer : public ScreenOverlay {
public:
    explicit AdOverlayLayer(Engine& engine);
    ~AdOverlayLayer() override;
    AdOverlayLayer(const AdOverlayLayer&) = delete;
    AdOverlayLayer& operator=(const AdOverlayLayer&) = delete;

    void drawOverlay(ScreenPainter& painter) override;

private:
    Engine& engine_;
};
