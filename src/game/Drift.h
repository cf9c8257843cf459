// Scenery that drifts sideways for ever (clouds): moves `speed` units a
// second along x and, past `wrapMax`, comes back in at `wrapMin`.
#pragma once

#include "platform/core/Component.h"

namespace Tarnel {

class Drift : public Behaviour {
public:
    float speed = 0.1f;
    float wrapMin = -5.0f;
    float wrapMax = 5.0f;

    void Update() override;
};

}  // namespace Tarnel
