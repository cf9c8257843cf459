// Glue between the ad stand-ins and the presentation layer's screen
// overlays, compiled once the presentation headers are present. Wiring, for
// the program: after the presentation module exists,
//     AdOverlayLayer layer(engine);
//     PresentationModule::of(engine).addOverlay(layer);
// and removeOverlay(layer) before the engine ends.
#pragma once

#if __has_include("platform/presentation/ScreenPainter.h")
#include "platform/presentation/ScreenPainter.h"

class Engine;

class AdOverlayLayer : public ScreenOverlay {
public:
    explicit AdOverlayLayer(Engine& engine) : engine_(engine) {}
    void drawOverlay(ScreenPainter& painter) override;
    bool blocksWidgets() const override;

private:
    Engine& engine_;
};
#endif
