// Cutter: on the blade; turns every rope link that enters the blade's
// trigger into a cut of that link's rope, with the cut sound.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactListener.h"

namespace Tarnel {

class Cutter : public Behaviour, public ContactListener {
public:
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace Tarnel
