// The jump pad: throws every jumpable thing entering its trigger straight
// up with `jumpForce`, on every entry, and plays its "Jump" animation.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactListener.h"

class Animator;

namespace Tarnel {

class Jumper : public Behaviour, public ContactListener {
public:
    float jumpForce = 20;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    Ref<Animator> anim;
};

}  // namespace Tarnel
