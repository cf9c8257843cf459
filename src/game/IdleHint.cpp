/*
 * Decides every frame whether the stage looks stuck and, while it does, swings the scale of one
 * transform. Its own timer counts standing still, while the stall time and the ending come from
 * the OutcomeWatch on the player's object, so either source can start the pulse.
 */
#include "game/IdleHint.h"

#include <cmath>

#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace Tarnel {

void IdleHint::Update() {
    GameObject* player = player_.get();
    if (player != watched_.get()) {
        // A new stage (or none): start counting afresh.
        watched_ = player;
        stillFor_ = 0;
    }
    if (player && looksStuck(*player)) stillFor_ += Time::deltaTime();
    else stillFor_ = 0;

    // Running against a wall is not standing still, yet it is as stuck.
    const OutcomeWatch* watch = player ? player->GetComponent<OutcomeWatch>() : nullptr;
    bool ending = watch && watch->ending() != OutcomeWatch::Ending::None;
    bool stalled = watch && watch->stalledFor() >= idleSeconds;
    bool wanted = stillFor_ >= idleSeconds || stalled || ending;
    if (!wanted) {
        if (pulsing_) setScale(1.0f);
        pulsing_ = false;
        return;
    }
    if (!pulsing_) beat_ = 0;
    pulsing_ = true;
    beat_ += Time::deltaTime();
    // The absolute sine makes one beat of each pulsePeriod: with 0.8 and an amount of 0.2, the
    // scale is 1 at 0 s, 1.2 at 0.4 s and 1 again at 0.8 s.
    float wave = std::fabs(std::sin(Mathf::PI * beat_ / pulsePeriod));
    setScale(1.0f + pulseAmount * wave);
}

void IdleHint::OnDisable() {
    // Update does not run while disabled, so a scale caught in mid-beat would otherwise stay.
    if (pulsing_) setScale(1.0f);
    pulsing_ = false;
    stillFor_ = 0;
}

bool IdleHint::looksStuck(GameObject& player) const {
    const PlayerController* controller = player.GetComponent<PlayerController>();
    if (!controller || controller->playerState != PlayerState::Running || !controller->isAlive()) return false;
    const Rigidbody2D* body = player.GetComponent<Rigidbody2D>();
    if (!body || body->velocity().magnitude() > stillSpeed) return false;
    GameObject* door = door_.get();
    // Without a door there is no distance to test, so standing still is enough.
    if (!door) return true;
    return Vector2::Distance(player.transform().position().xy(), door->transform().position().xy()) > doorDistance;
}

void IdleHint::setScale(float scale) {
    Transform* target = pulse ? pulse.get() : &transform();
    target->setLocalScale({scale, scale, 1});
}

}  // namespace Tarnel
