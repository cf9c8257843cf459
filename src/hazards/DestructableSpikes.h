// Spikes that are themselves destructible: other spikes and blasts remove them.
#pragma once

#include "game/IKillable.h"
#include "hazards/Spikes.h"

namespace Tarnel {

class DestructableSpikes : public Spikes, public IKillable {
public:
    void Kill() override;
};

}  // namespace Tarnel
