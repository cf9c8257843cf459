// Sees to it that every play ends. A character that has landed but comes
// no nearer the door for `stuckSeconds` (against a wall, in a pit, on a
// ledge), one that no rope holds any more and that has not found ground
// for `looseSeconds` (perched on a prop, or falling for ever), and one
// that leaves the picture are lost: a short reaction (a shrug, or a
// scream), then the loss through the game manager as a hazard's would be.
#pragma once

#include "game/TagLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Tarnel {

class PlayerController;

class OutcomeWatch : public Behaviour {
public:
    enum class Ending { None, Stuck, Loose, OffScreen };

    float stuckSeconds = 2.0f;
    float progressStep = 0.25f;  // units nearer the door that count as progress
    float looseSeconds = 2.0f;
    float offScreenMargin = 0.75f;  // units past the picture's edge
    float reactionSeconds = 0.7f;

    void Awake() override;
    void Update() override;

    Ending ending() const { return ending_; }
    // Seconds the character has gone without progress (landed) or hung
    // from nothing (not landed); what the restart button's pulse watches.
    float stalledFor() const { return stalledFor_; }
    // Seconds since the ending was seen, while the reaction plays.
    float reactingFor() const { return reactingFor_; }
    // Whether a chain of acting joints ties the character to something
    // that does not fall.
    bool heldByRope() const;

private:
    void watch(PlayerController& player);
    void end(Ending why);
    bool offScreen() const;
    float doorDistance() const;

    Ref<PlayerController> player_;
    mutable TagLookup door_{"Door"};
    Ending ending_ = Ending::None;
    bool landed_ = false;
    float best_ = 0;
    float stalledFor_ = 0;
    float reactingFor_ = 0;
    bool lost_ = false;
};

}  // namespace Tarnel
