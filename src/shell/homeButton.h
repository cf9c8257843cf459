// The stage screen's home button: back to the main menu.
#pragma once

#include "platform/core/Component.h"

class homeButton : public Behaviour {
public:
    void HomeClick();
};
