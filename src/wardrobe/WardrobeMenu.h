// The way into the wardrobe from the main menu and back out of it.
#pragma once

#include <string>

#include "platform/core/Component.h"

// The wardrobe is a scene file of its own, outside the build list, whose
// places after the loader all belong to stages.
class WardrobeMenu : public Behaviour {
public:
    static constexpr const char* menuScene = "Main Menu";

    std::string wardrobeScene = "scenes/wardrobe.json";

    void OpenWardrobe();
    void BackToMenu();
};
