// Relays a tap on this object's own 2D box as a message to another object
// (a lock's box to its WatchRewardedVideo).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class AdsClick : public Behaviour {
public:
    Ref<GameObject> TragetObject;
    std::string SendMessageToTraget;

    void Update() override;
};
