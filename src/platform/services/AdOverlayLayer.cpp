#include "platform/services/AdOverlayLayer.h"

#if __has_include("platform/presentation/ScreenPainter.h")
#include "platform/presentation/Presentation.h"
#include "platform/services/AdOverlay.h"

namespace {
class ScreenPainterAdapter : public AdOverlayPainter {
public:
    explicit ScreenPainterAdapter(ScreenPainter& painter) : painter_(painter) {}
    void fillRect(const ScreenRect& rect, Color color) override {
        painter_.fillRect(Rect(rect.x, rect.y, rect.width, rect.height), color);
    }
    void drawText(const ScreenRect& rect, const std::string& text, Color color) override {
        int size = rect.height < 120 ? 28 : 44;
        painter_.drawText(text, Rect(rect.x, rect.y, rect.width, rect.height), size, color, TextAnchor::MiddleCenter);
    }

private:
    ScreenPainter& painter_;
};
}  // namespace

AdOverlayLayer::AdOverlayLayer(Engine& engine) : engine_(engine) { PresentationModule::of(engine).addOverlay(*this); }

AdOverlayLayer::~AdOverlayLayer() {
    if (auto* presentation = engine_.findModule<PresentationModule>()) presentation->removeOverlay(*this);
}

void AdOverlayLayer::drawOverlay(ScreenPainter& painter) {
    ScreenPainterAdapter adapter(painter);
    paintAdOverlays(engine_, adapter);
}

bool AdOverlayLayer::blocksWidgets() const { return adOverlayBlocksInput(engine_); }
#endif
