// The way into the wardrobe from the main menu and back out of it.
#pragma once

#include "platform/core/Component.h"

class WardrobeMenu : public Behaviour {
public:
    static constexpr const char* wardrobeScene = "Wardrobe";
    static constexpr const char* menuScene = "Main Menu";

    void OpenWardrobe();
    void BackToMenu();
};
