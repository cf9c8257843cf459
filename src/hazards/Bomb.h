// A bomb: at its first solid contact, whatever it hits, it leaves its
// explosion effect, kills every killable collider within `explosionRadius`
// and removes itself. Trigger areas (rope links, the blade) pass through.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/physics/ContactListener.h"

namespace Tarnel {

class Bomb : public Behaviour, public ContactListener {
public:
    float explosionRadius = 2;
    Prefab explosionEffect;

    void OnCollisionEnter2D(const Collision2D& collision) override;

private:
    void Explode();
};

}  // namespace Tarnel
