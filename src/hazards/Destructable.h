// A prop that anything killing it removes from the stage: spikes, a bomb's
// blast. Every kill asks again; the removal happens at the end of the frame.
#pragma once

#include "game/IKillable.h"
#include "platform/core/Component.h"

namespace Tarnel {

class Destructable : public Behaviour, public IKillable {
public:
    void Kill() override;
};

}  // namespace Tarnel
