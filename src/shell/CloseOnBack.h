// A full-screen panel opened over the menu (the featured game, the more-games
// page): while it is up, the back key closes it rather than reaching the
// menu below, which would ask to quit over it.
#pragma once

#include "platform/core/Component.h"

class CloseOnBack : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};
