// Stand-in for the splash and menu components until their own issue: loads
// a scene by name, by itself after `delay` seconds (a negative delay waits
// for a call of `Load`, e.g. from a button).
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace Tarnel {

class SceneLink : public Behaviour {
public:
    std::string sceneName;
    float delay = -1;

    void Load();
    void Start() override;

private:
    Routine LoadLater();
};

}  // namespace Tarnel
