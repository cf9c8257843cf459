// The ad steps of the stage flow: an interstitial or a second-service ad
// when the game manager starts the stages, on every win, loss and restart.
// They listen to the manager's events, which it raises first in those
// operations, so each ad step still leads its operation.
#pragma once

namespace LevelFlowAds {
// Joins the manager's events; joining again replaces the earlier handlers.
void join();
void leave();

void OpeningAd();
void WinAd();
void LossAd();
void RestartAd();
}  // namespace LevelFlowAds
