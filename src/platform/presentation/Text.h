// A text widget: UTF-8 text in a TrueType font (DejaVu Sans by default),
// wrapped to its rectangle's width, placed by `alignment`. `fontSize` is in
// canvas units.
#pragma once

#include <memory>
#include <string>

#include "platform/presentation/Font.h"
#include "platform/presentation/Graphic.h"
#include "platform/presentation/TextAnchor.h"

class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  // empty: DejaVu Sans
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    void drawWidget(Painter& painter, const Rect& screenRect) override;
};
