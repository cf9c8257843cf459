// Spikes: kill whatever killable touches them, by trigger entry, by solid
// contact or both. Spikes told to deactivate on the ground go harmless for
// good at their first collision with a "Floor" object and, if asked, freeze
// a second later, so that dropped spikes end up as scenery.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/physics/ContactListener.h"

namespace Tarnel {

class Spikes : public Behaviour, public ContactListener {
public:
    enum class Mode : int32_t { Trigger = 0, Collider = 1, Both = 2 };

    // Seconds between the landing and the freeze.
    static constexpr float freezeDelay = 1.0f;

    Mode mode = Mode::Trigger;
    bool deactivateOnGround = false;
    bool disableCollisionOnGround = false;

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    bool isActive() const { return active; }
    // The freeze; run through the delayed call "DisableCollision" only.
    void DisableCollision();

private:
    bool active = true;
};

}  // namespace Tarnel

template <>
struct EnumNames<Tarnel::Spikes::Mode> {
    static constexpr std::pair<const char*, Tarnel::Spikes::Mode> values[] = {
        {"Trigger", Tarnel::Spikes::Mode::Trigger},
        {"Collider", Tarnel::Spikes::Mode::Collider},
        {"Both", Tarnel::Spikes::Mode::Both},
    };
};
