// The character's visual model in 2D: the controller turns the model about
// the vertical axis (90 faces -x, -90 faces +x), which a flat sprite cannot
// show, so the sprites on this object mirror to match. Sprites are drawn
// facing +x; a turn of 0 (facing the viewer) keeps the last side.
#pragma once

#include "platform/core/Component.h"

namespace Tarnel {

class MeshFacing : public Behaviour {
public:
    void Update() override;
};

}  // namespace Tarnel
