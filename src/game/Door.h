// The exit door: opens when the character enters its trigger. The win
// itself is declared by the character at the arrival point.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Animator;

namespace Tarnel {

class Door : public Behaviour {
public:
    Ref<Animator> anim;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace Tarnel
