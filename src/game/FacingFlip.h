// The character's 2D facing flip: the controller turns the visual object
// about the vertical axis (90 faces -x, -90 faces +x), which a flat sprite
// cannot show, so the sprites on this object mirror to match. Sprites are
// drawn facing +x; a turn of 0 (facing the viewer) keeps the last side.
#pragma once

#include "platform/core/Component.h"

namespace Tarnel {

class FacingFlip : public Behaviour {
public:
    void Update() override;
};

}  // namespace Tarnel
