// The main menu's controller: the one-time consent notice, the rate and
// exit panels over their backdrop, quitting, and the three links the
// configuration holder prepared.
#pragma once

#include "platform/core/Component.h"

class GameObject;

class MainPageFunctions : public Behaviour {
public:
    Ref<GameObject> ExistPanel;  // exit confirmation
    Ref<GameObject> RateUs;
    Ref<GameObject> GDPRPanel;   // consent notice
    Ref<GameObject> paneltrue;   // backdrop behind an open panel

    // Shows the consent notice until it has been acknowledged once.
    void Start() override;

    void ClosePanel();
    void ExitApplication();
    void CloseGDPRPanel();
    void MoreGames();
    void RateUsLink();
    void PrivacyPolicyLink();

    // The menu's own buttons open the two panels over the backdrop.
    void OpenRateUs();
    void OpenExitPanel();
    // A tap beside an open panel closes it; the consent notice only goes
    // with its own button.
    void BackdropTapped();

    bool consentShowing() const;
    bool panelShowing() const;
};
