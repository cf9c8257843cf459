// Puts the banner back up when its scene starts (the player may have
// closed it on an earlier screen).
#pragma once

#include "platform/core/Component.h"

class admobShow : public Behaviour {
public:
    void Start() override;
};
