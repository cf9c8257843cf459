/*
 * Switches scenes: the wardrobe by file path, the menu by name.
 */
#include "wardrobe/WardrobeMenu.h"

#include "platform/core/Engine.h"

void WardrobeMenu::OpenWardrobe() { Engine::current().scenes().LoadSceneFile(wardrobeScene); }

void WardrobeMenu::BackToMenu() { Engine::current().scenes().LoadScene(menuScene); }
