// Keeps a moment of play from happening unseen under a full-screen ad: a
// burst of this object's particle system thrown while an ad covers the
// screen is thrown again once the ad has closed, and an object shown while
// one covers it is shown again (its entrance replays) at the close. The win
// ad opens in the frame of the win, before its star burst and win panel.
#pragma once

#include "platform/core/Component.h"

namespace Tarnel {

class HeldUnderAds : public Behaviour {
public:
    void OnEnable() override;
    void Update() override;

private:
    static bool adCovers();
    bool burstHeld_ = false;
    bool entranceHeld_ = false;
    bool replaying_ = false;
};

}  // namespace Tarnel
