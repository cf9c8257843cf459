// BoxCollider: a plain 3D box with no simulation. The game only switches it
// on and off to make an item usable, and reads its size.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class BoxCollider : public Behaviour {
public:
    Vector3 size{1, 1, 1};
    Vector3 center;
};
