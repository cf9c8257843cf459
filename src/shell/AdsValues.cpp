/*
 * Copies the designer's link values from a scene object into static strings, so menu code can open
 * them without a reference to that object.
 */
#include "shell/AdsValues.h"

#include "platform/core/Engine.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Screen.h"
#include "platform/services/SecondAds.h"

Ref<AdsValues> AdsValues::_instance;
std::string AdsValues::more_games;
std::string AdsValues::rates_us;
std::string AdsValues::privacy_policy;

void AdsValues::Awake() {
    _instance = this;
    if (Playerref) PlayerPrefs::DeleteAll();
    Engine::current().scenes().keepAcrossScenes(gameObject());
    Screen::setSleepTimeout(SleepTimeout::NeverSleep);
    Advertisement::Initialize(adServiceId, false);
    more_games = moreGames;
    // Built from the running app's own identifier, so this link has no designer field.
    rates_us = storeLinkPrefix + Application::identifier();
    privacy_policy = privacypolicy;
}
