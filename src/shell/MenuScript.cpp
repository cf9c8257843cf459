/*
 * Gives each menu button a handler that does its work in one call and keeps no state here. Play
 * goes through the Loader scene, and the rate link ends in the running app's identifier.
 */
#include "shell/MenuScript.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"

void MenuScript::playOnClick() { Engine::current().scenes().LoadScene("Loader"); }

void MenuScript::rateOnClick() { Application::OpenURL(storeAppPage + Application::identifier()); }

void MenuScript::moreGamesOnClick() { Application::OpenURL(developerPage); }

void MenuScript::privacyOnClick() { Application::OpenURL(privacyPage); }

// Used without a null check, so the scene has to assign the panel.
void MenuScript::openRate() { rate->SetActive(true); }

void MenuScript::openPrivacy() { privacy->SetActive(true); }

void MenuScript::soundOFF() {
    AudioListener::setPause(enabled());
    AudioListener::setVolume(1);
}

void MenuScript::soundOn() {
    AudioListener::setPause(false);
    AudioListener::setVolume(1);
}
