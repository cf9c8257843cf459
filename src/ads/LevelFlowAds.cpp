#include "ads/LevelFlowAds.h"

#include "ads/Admob_Initialization.h"
#include "game/GameManager.h"
#include "platform/services/AdPacing.h"
#include "platform/services/SecondAds.h"

using Tarnel::GameManager;

namespace LevelFlowAds {
namespace {
// The owner key of the handlers.
constexpr char owner = 0;

// Without a coordinator this throws, which stops the manager's operation
// at its ad step.
Admob_Initialization& coordinator() { return *Admob_Initialization::_instance; }
}  // namespace

void OpeningAd() {
    if (Advertisement::IsReady()) {
        Advertisement::Show();
    } else if (coordinator().HasAdmobInterstialAvaible()) {
        coordinator().ShowInterstialAd();
    } else {
        coordinator().RequestInterstitial();
    }
}

// The service learns of the moment first: it paces the show asked for
// next (the win and the loss stay in view a moment before their ads).
void WinAd() {
    AdPacing::of(Engine::current()).stageWon();
    if (coordinator().HasAdmobInterstialAvaible()) {
        coordinator().ShowInterstialAd();
        return;
    }
    coordinator().RequestInterstitial();
    if (Advertisement::IsReady()) Advertisement::Show();
}

void LossAd() {
    AdPacing::of(Engine::current()).stageLost();
    Advertisement::Show();
}

void RestartAd() { coordinator().ShowInterstialAd(); }

void join() {
    leave();
    GameManager::started.add(&owner, OpeningAd);
    GameManager::won.add(&owner, WinAd);
    GameManager::lost.add(&owner, LossAd);
    GameManager::restarted.add(&owner, RestartAd);
}

void leave() {
    GameManager::started.removeAll(&owner);
    GameManager::won.removeAll(&owner);
    GameManager::lost.removeAll(&owner);
    GameManager::restarted.removeAll(&owner);
}
}  // namespace LevelFlowAds
