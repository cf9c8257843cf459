// A one-step router: on its first frame loads the scene whose build index is
// the stored stage number. The stage flow itself rests on the game manager;
// no shipped scene uses this component.
#pragma once

#include <memory>

#include "game/LevelsDATA.h"
#include "platform/core/Component.h"

namespace Tarnel {

class Loader : public Behaviour {
public:
    std::shared_ptr<LevelsDATA> levelsDATA;

    void Start() override;
};

}  // namespace Tarnel
