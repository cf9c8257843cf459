// Removes its object `seconds` after it was made: effects left behind by a
// blast, so a cannon's shots do not pile up for the rest of the stage.
#pragma once

#include "platform/core/Component.h"

namespace Tarnel {

class DestroyAfter : public Behaviour {
public:
    float seconds = 2;

    void Start() override;
    void Remove();
};

}  // namespace Tarnel
