// Plays the hit effect when its object takes a hard impact.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactListener.h"

namespace Tarnel {

class PlayOnHit : public Behaviour, public ContactListener {
public:
    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    // Compared with the squared relative speed of a collision.
    float trashhold = 30;
};

}  // namespace Tarnel
