/*
 * Runs the menu's panels, which share one backdrop, and routes the back key to them while the menu
 * is enabled. The stored "privacy" value decides whether Start raises the consent notice, and
 * acknowledging the notice sets it. While the notice is up, back key and backdrop taps leave it
 * alone.
 */
#include "shell/MainPageFunctions.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/AdsValues.h"

void MainPageFunctions::OnEnable() {
    Engine::current().backKey().join(this, [this] { return BackKeyPressed(); });
}

void MainPageFunctions::OnDisable() { Engine::current().backKey().leave(this); }

void MainPageFunctions::Start() {
    if (PlayerPrefs::GetInt("privacy", 0) != 0) return;
    paneltrue->SetActive(true);
    GDPRPanel->SetActive(true);
}

// Hides both panels whichever is open, but not the consent notice; callers test for that first, or
// it would lose its backdrop.
void MainPageFunctions::ClosePanel() {
    paneltrue->SetActive(false);
    RateUs->SetActive(false);
    ExistPanel->SetActive(false);
}

void MainPageFunctions::ExitApplication() {
    paneltrue->SetActive(false);
    Application::Quit();
}

void MainPageFunctions::CloseGDPRPanel() {
    paneltrue->SetActive(false);
    // Makes the next Start return early, and consentPending turn false at once.
    PlayerPrefs::SetInt("privacy", 1);
    GDPRPanel->SetActive(false);
}

void MainPageFunctions::MoreGames() { Application::OpenURL(AdsValues::more_games); }

void MainPageFunctions::RateUsLink() {
    PlayerPrefs::SetInt("rateus", 1);
    Application::OpenURL(AdsValues::rates_us);
}

void MainPageFunctions::PrivacyPolicyLink() { Application::OpenURL(AdsValues::privacy_policy); }

void MainPageFunctions::OpenRateUs() {
    paneltrue->SetActive(true);
    RateUs->SetActive(true);
}

void MainPageFunctions::OpenExitPanel() {
    paneltrue->SetActive(true);
    ExistPanel->SetActive(true);
}

void MainPageFunctions::BackdropTapped() {
    if (consentShowing()) return;
    ClosePanel();
}

// Returns true on every path, even when the notice merely swallows the key. The notice is tested
// first because it outranks the other panels.
bool MainPageFunctions::BackKeyPressed() {
    if (consentShowing()) return true;
    if (panelShowing()) {
        ClosePanel();
        return true;
    }
    OpenExitPanel();
    return true;
}

bool MainPageFunctions::consentShowing() const { return GDPRPanel && GDPRPanel->activeSelf(); }

// Reads the stored value rather than the panel, so it already holds before Start has shown the
// notice.
bool MainPageFunctions::consentPending() const { return GDPRPanel && PlayerPrefs::GetInt("privacy", 0) == 0; }

bool MainPageFunctions::panelShowing() const {
    return (RateUs && RateUs->activeSelf()) || (ExistPanel && ExistPanel->activeSelf());
}
