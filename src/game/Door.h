// The exit door: opens when the character enters its trigger. The win
// itself is declared by the character at the arrival point. Its `sign`
// arrow points toward the side of the screen the door stands on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactListener.h"

class Animator;
class SpriteRenderer;

namespace Tarnel {

class Door : public Behaviour, public ContactListener {
public:
    Ref<Animator> anim;
    Ref<SpriteRenderer> sign;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace Tarnel
