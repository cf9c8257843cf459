// Shows spikes that went harmless on the floor as dull scenery: once the
// `Spikes` on its object disarm, the sprites of the object and its children
// take `color`, and this component switches itself off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Tarnel {

class Spikes;

class HarmlessTint : public Behaviour {
public:
    Color color{0.55f, 0.55f, 0.58f, 1};

    void Awake() override;
    void Update() override;

private:
    Ref<Spikes> spikes;
};

}  // namespace Tarnel
