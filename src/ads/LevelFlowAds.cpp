#include "ads/LevelFlowAds.h"

#include "ads/Admob_Initialization.h"
#include "game/GameManager.h"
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

void WinAd() {
    if (coordinator().HasAdmobInterstialAvaible()) {
        coordinator().ShowInterstialAd();
        return;
    }
    coordinator().RequestInterstitial();
    if (Advertisement::IsReady()) Advertisement::Show();
}

void LossAd() { Advertisement::Show(); }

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
