// Anything drawn with a colour that animation clips can drive (sprites,
// images, texts): the animator reaches colour and alpha through this.
#pragma once

#include "platform/core/Math.h"

class Tinted {
public:
    virtual ~Tinted() = default;
    virtual Color tint() const = 0;
    virtual void setTint(Color color) = 0;
};
