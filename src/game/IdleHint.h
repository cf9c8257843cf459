// Makes the restart button pulse when the stage is plainly stuck: the
// character has landed, is alive, away from the door, and has stood still
// for `idleSeconds`, or has gone that long without coming nearer the door
// or hung from nothing. Pulses `pulse` (a child of the button, so the
// button's own pressed look stays free) and stops as soon as it moves.
#pragma once

#include "game/TagLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;
class Transform;

namespace Tarnel {

class IdleHint : public Behaviour {
public:
    Ref<Transform> pulse;
    float idleSeconds = 3.0f;
    float stillSpeed = 0.2f;    // units a second
    float doorDistance = 1.2f;  // closer than this to the door is not stuck
    float pulseAmount = 0.2f;   // extra scale at the top of a beat
    float pulsePeriod = 0.8f;   // seconds a beat

    void Update() override;
    void OnDisable() override;

    bool isPulsing() const { return pulsing_; }

private:
    bool looksStuck(GameObject& player) const;
    void setScale(float scale);

    Ref<GameObject> watched_;
    mutable TagLookup player_{"Player"};
    mutable TagLookup door_{"Door"};
    float stillFor_ = 0;
    float beat_ = 0;
    bool pulsing_ = false;
};

}  // namespace Tarnel
