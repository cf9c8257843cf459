// Keeps its object, a root, with all its children alive across scene loads
// that replace the loaded scenes.
#pragma once

#include "platform/core/Component.h"

class KeepAcrossScenes : public Behaviour {
public:
    void Awake() override;
};
