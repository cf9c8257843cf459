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
    Ref<GameObject> GDPRPanel;  // consent notice
    Ref<GameObject> paneltrue;  // backdrop behind an open panel

    // The menu answers the back key while it is up.
    void OnEnable() override;
    void OnDisable() override;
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

    // An open panel closes; the consent notice stays for its own button;
    // with nothing open the key asks whether to quit.
    bool BackKeyPressed();

    bool consentShowing() const;
    // The notice is up, or will come up when the menu starts: nothing else
    // should cover it until it has been acknowledged.
    bool consentPending() const;
    bool panelShowing() const;
};
