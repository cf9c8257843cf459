/*
 * Draws the widget's text by turning its font size into target pixels for the painter.
 */
#include "platform/presentation/Text.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"
#include "platform/presentation/RectTransform.h"

void Text::drawWidget(Painter& painter, const Rect& screenRect) {
    if (text.empty() || fontSize <= 0 || color.a <= 0) return;
    // Canvas scaling and the object's own scale both size the letters.
    float scale = 1.0f;
    if (auto* layout = GetComponent<RectTransform>()) {
        float localHeight = layout->rect().height;
        // A rectangle 50 units high shown 100 pixels high gives scale 2, so size 14 is drawn at
        // 28; without a positive height the scale stays 1.
        if (localHeight > 0) scale = screenRect.height / localHeight;
    }
    int pixels = static_cast<int>(std::lround(fontSize * scale));
    if (pixels <= 0) return;
    painter.drawText(text, screenRect, pixels, color, alignment, font.get());
}
