/*
 * Loads the main menu by its scene name, which must match exactly.
 */
#include "shell/homeButton.h"

#include "platform/core/Engine.h"

void homeButton::HomeClick() { Engine::current().scenes().LoadScene("Main Menu"); }
