// A lock on an item: a child of the item, which stays unusable (its 3D box
// collider off) until a watched rewarded video removes the lock for good.
// The unlock is stored under the item's name.
#pragma once

#include <string>

#include "platform/core/Component.h"

class BoxCollider;

class RewadedAdCaller : public Behaviour {
public:
    std::string prefName;

    void Start() override;
    // The lock's watch action (a button, or a tap relayed by AdsClick).
    void WatchRewardedVideo();
    // The reward message's receiver.
    void VideoWatches();

private:
    BoxCollider* parentCollider() const;
    // Set while Start removes a lock already paid for: no celebration then.
    bool starting_ = false;
};
