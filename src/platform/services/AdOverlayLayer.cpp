/*
 * Joins the presentation module's overlays on construction and, when asked to draw, passes the ad
 * painting code a short-lived adapter around the ScreenPainter.
 */
#include "platform/services/AdOverlayLayer.h"

#include "platform/presentation/Presentation.h"
#include "platform/services/AdOverlay.h"

namespace {
class ScreenPainterAdapter : public AdOverlayPainter {
public:
    explicit ScreenPainterAdapter(ScreenPainter& painter) : painter_(painter) {}
    void fillRect(const Rect& rect, Color color) override { painter_.fillRect(rect, color); }
    void drawText(const Rect& rect, const std::string& text, Color color) override {
        // Height alone picks the size: 100 gives 28, exactly 120 gives 44.
        int size = rect.height < 120 ? 28 : 44;
        painter_.drawText(text, rect, size, color, TextAnchor::MiddleCenter);
    }

private:
    ScreenPainter& painter_;
};
}  // namespace

AdOverlayLayer::AdOverlayLayer(Engine& engine) : engine_(engine) { PresentationModule::of(engine).addOverlay(*this); }

AdOverlayLayer::~AdOverlayLayer() {
    // Looked up afresh, since the module may no longer be there to leave.
    if (auto* presentation = engine_.findModule<PresentationModule>()) presentation->removeOverlay(*this);
}

void AdOverlayLayer::drawOverlay(ScreenPainter& painter) {
    ScreenPainterAdapter adapter(painter);
    paintAdOverlays(engine_, adapter);
}
