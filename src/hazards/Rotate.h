// Turns its object about z at `speed` degrees a second, one physics step at
// a time, by placing the object directly rather than through a body.
#pragma once

#include "platform/core/Component.h"

class Rotate : public Behaviour {
public:
    float speed = 40;

    void FixedUpdate() override;
};
