// The rewarded-video player, one in every scene with locks. It plays a
// video of the primary service when one is loaded (with the game muted),
// else one of the second service (at the current volume), else says there
// is none; the reward goes to the lock that offered the video as the
// message "VideoWatches".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/SecondAds.h"

class GameObject;

class InilizationRewardedVideo : public Behaviour {
public:
    // Receiver of "VideoWatches": the lock whose video is on offer. Set by
    // the lock, never cleared.
    static Ref<GameObject> callBackObject;
    static Ref<InilizationRewardedVideo> instance;

    static constexpr const char* rewardedPlacement = "rewardedVideo";

    void Start() override;
    void OnDestroy() override;
    // Plays only while the remote flag "block_ad" is true.
    void CallingRewardedVideo();

private:
    void CheckAndPlay();
    // A primary video shown and not yet paid: closing it now unlocks nothing,
    // and the player is told why.
    bool awaitingReward_ = false;
    // The second service's result handler; static, so a result that comes
    // after this player's scene is gone still reaches the lock.
    static void AdCallbackhanler(ShowResult result);
};
