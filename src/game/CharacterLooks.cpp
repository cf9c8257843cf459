/*
 * Works out one look per frame from the player's state, its outcome watch and its falling speed,
 * then switches the face and arm objects when that look changes. The mirroring, the walk into the
 * door and the shake follow in the same update and depend on the look just stored. The last two
 * keep their own clocks, which advance only while their look is on.
 */
#include "game/CharacterLooks.h"

#include <algorithm>
#include <cmath>

#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/SpriteRenderer.h"

namespace Tarnel {

void CharacterLooks::Awake() {
    // A player set beforehand is kept. choose() dereferences it every frame, so one must be set or
    // found on a parent.
    if (!player) player = GetComponentInParent<PlayerController>();
}

void CharacterLooks::Update() {
    Look wanted = choose();
    // look_ starts as Hanging, so without shown_ a character that begins by hanging would never
    // have its parts switched.
    if (!shown_ || wanted != look_) show(wanted);
    mirrorParts();
    stepIntoDoor();
    shake();
}

CharacterLooks::Look CharacterLooks::choose() const {
    const PlayerController& who = *player;
    // A play that ends without a hazard shows why, also once it is lost.
    if (const OutcomeWatch* watch = who.GetComponent<OutcomeWatch>()) {
        // Asked before the player's state, so a stuck or loose character keeps that look even when
        // the state turns to Dead.
        switch (watch->ending()) {
            case OutcomeWatch::Ending::Stuck: return Look::Stuck;
            case OutcomeWatch::Ending::Loose:
            case OutcomeWatch::Ending::OffScreen: return Look::Falling;
            case OutcomeWatch::Ending::None: break;
        }
    }
    switch (who.playerState) {
        case PlayerState::Dead: return Look::Dying;
        case PlayerState::Finished: return Look::Winning;
        default: break;
    }
    const Rigidbody2D* body = who.GetComponent<Rigidbody2D>();
    // With the default fallSpeed of 2.5, a vertical velocity of -3 reads as falling and -2 does
    // not. This comes before the running test, so a runner dropping that fast looks falling too.
    bool falling = body && body->velocity().y < -fallSpeed;
    if (falling) return Look::Falling;
    return who.playerState == PlayerState::Running ? Look::Running : Look::Hanging;
}

void CharacterLooks::show(Look look) {
    look_ = look;
    shown_ = true;
    auto set = [](const Ref<GameObject>& part, bool on) {
        if (GameObject* object = part.get()) object->SetActive(on);
    };
    set(hangingFace, look == Look::Hanging || look == Look::Stuck);
    set(fallingFace, look == Look::Falling);
    set(runningFace, look == Look::Running);
    set(dyingFace, look == Look::Dying);
    set(winningFace, look == Look::Winning);
    set(holdingArms, look == Look::Hanging || look == Look::Falling);
    set(runningArms, look == Look::Running);
    set(cheeringArms, look == Look::Winning);
    set(limpArms, look == Look::Dying || look == Look::Stuck);
}

void CharacterLooks::mirrorParts() {
    const SpriteRenderer* body = GetComponent<SpriteRenderer>();
    if (!body) return;
    for (const auto& child : gameObject().children()) {
        // Hidden parts can be skipped because show() has already run this frame, so a part just
        // switched on is mirrored before it is seen.
        if (!child->activeSelf()) continue;
        if (auto* sprite = child->GetComponent<SpriteRenderer>()) sprite->flipX = body->flipX;
    }
}

void CharacterLooks::stepIntoDoor() {
    if (look_ != Look::Winning) return;
    finishedFor_ += Time::deltaTime();
    // With the defaults, 1.05 seconds after the win gives (1.05 - 0.8) / 0.5 = 0.5, which means
    // light 0.7 and alpha 0.5. The lower bound on the duration prevents a division by zero.
    float into = std::clamp((finishedFor_ - enterDoorDelay) / std::max(enterDoorDuration, 1e-3f), 0.0f, 1.0f);
    // The clamp gives exactly 0 before the delay and exactly 1 at the end, so nothing is repainted
    // in either phase.
    if (into == intoDoor_) return;
    intoDoor_ = into;
    // Into the dark of the doorway: darker, then gone.
    float light = 1.0f - 0.6f * into;
    Color tint{light, light, light, 1.0f - into};
    // Every drawing on it goes, a worn outfit included.
    auto paint = [&](GameObject& object) {
        for (SpriteRenderer* sprite : object.GetComponents<SpriteRenderer>()) sprite->color = tint;
    };
    paint(gameObject());
    for (const auto& child : gameObject().children()) paint(*child);
}

}  // namespace Tarnel

namespace Tarnel {

void CharacterLooks::shake() {
    if (look_ != Look::Stuck) return;
    shakingFor_ += Time::deltaTime();
    // With the defaults, a quarter period (0.0625 s) gives sin = 1 and a shift of 0.06.
    float side = shakeAmount * std::sin(2.0f * Mathf::PI * shakingFor_ / std::max(shakePeriod, 1e-3f));
    Vector3 at = transform().localPosition();
    // x is replaced, not added to, so the shake swings about the parent's local x = 0.
    transform().setLocalPosition({side, at.y, at.z});
}

}  // namespace Tarnel
