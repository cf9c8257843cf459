/*
 * Advances the progress image every frame and starts a single delayed load of the menu.
 */
#include "game/SplashScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/presentation/Image.h"

void SplashScreen::Update() {
    if (!coolingDown) return;
    // With waitTime 30, the 3 seconds before the load add about a tenth.
    cooldown->setFillAmount(cooldown->fillAmount() + (1.0f / waitTime) * Time::deltaTime());
    if (loadRequested_) return;
    loadRequested_ = true;
    StartCoroutine(sceneLoad());
}

Routine SplashScreen::sceneLoad() {
    co_yield WaitForSeconds{menuDelaySeconds};
    Engine::current().scenes().LoadScene("Main Menu");
}
