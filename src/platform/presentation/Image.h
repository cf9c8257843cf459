// A widget that shows a sprite stretched over its rectangle, or a plain
// colour when it has no sprite. The fill amount (always kept within 0..1)
// hides part of it: Horizontal and Vertical reveal from the fill origin
// (0 = left / bottom, 1 = right / top); Radial360 reveals a pie slice
// turning from the origin (0 bottom, 1 right, 2 top, 3 left).
#pragma once

#include <memory>

#include "platform/core/FieldCodec.h"
#include "platform/presentation/Graphic.h"
#include "platform/presentation/Sprite.h"

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<const char*, FillMethod> values[] = {{"Horizontal", FillMethod::Horizontal},
                                                                    {"Vertical", FillMethod::Vertical},
                                                                    {"Radial360", FillMethod::Radial360}};
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // clamped to 0..1; NaN counts as 0

    void drawWidget(Painter& painter, const Rect& screenRect) override;

private:
    float fillAmount_ = 1.0f;
};
