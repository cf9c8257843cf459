// Glue between the ad stand-ins and the presentation layer's screen
// overlays. The layer registers itself while it lives; the program keeps one beside its engine,
// made after the presentation module and gone before the engine:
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
    bool blocksWidgets() const override;

private:
    Engine& engine_;
};
