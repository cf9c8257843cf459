// A star of the stage: the character collects it by touching it, however it
// moves (hanging, swinging, flying or running). Collected, it tells the
// stage's goal, chimes, bursts and shrinks away, then leaves the scene.
// Props, ropes and the bear pass through it, and its template keeps it on
// the layer that sight lines and blasts look past.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactListener.h"

class ParticleSystem;
class SpriteRenderer;

namespace Tarnel {

class StarPickup : public Behaviour, public ContactListener {
public:
    Ref<SpriteRenderer> drawing;  // shrinks and fades once collected
    Ref<ParticleSystem> burst;    // thrown once when collected
    float vanishSeconds = 0.25f;
    float leaveSeconds = 1.2f;  // after the touch: long enough for the burst
    float bobHeight = 0.06f;    // world units; a gentle float while waiting
    float bobPeriod = 1.6f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void Leave();

    bool collected() const { return collected_; }

private:
    bool collected_ = false;
    float since_ = 0;
    float restY_ = 0;
};

}  // namespace Tarnel
