/*
 * Watches the character frame by frame and turns a hopeless play into a loss in two steps. First
 * one of three tests names an ending, which halts him and writes a log line; then, after the
 * reaction time, GiveUp reports the loss. One timer, stalledFor_, serves both the landed and the
 * hanging case, and once an ending is set no further test runs.
 */
#include "game/OutcomeWatch.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/Camera.h"

namespace Tarnel {

void OutcomeWatch::Awake() { player_ = GetComponent<PlayerController>(); }

void OutcomeWatch::Update() {
    PlayerController* player = player_.get();
    if (!player) return;
    if (ending_ != Ending::None) {
        reactingFor_ += Time::deltaTime();
        // reactingFor_ goes on growing, so lost_ keeps this to one call. If a hazard killed him
        // during the reaction, GiveUp returns at once and adds no second loss.
        if (!lost_ && reactingFor_ >= reactionSeconds) {
            lost_ = true;
            player->GiveUp();
        }
        return;
    }
    // An arrival or a death has already settled the play, so no ending may be declared over it.
    if (player->playerState == PlayerState::Finished || player->playerState == PlayerState::Dead) return;
    if (GameManager::Instance && GameManager::Instance->isGameOver()) return;
    watch(*player);
}

void OutcomeWatch::watch(PlayerController& player) {
    if (offScreen()) {
        end(Ending::OffScreen);
        return;
    }
    float dt = Time::deltaTime();
    if (player.playerState == PlayerState::Running) {
        float distance = doorDistance();
        if (!landed_) {
            landed_ = true;
            best_ = distance;
            // Time spent loose in the air must not count towards stuckSeconds.
            stalledFor_ = 0;
        } else if (distance < best_ - progressStep) {
            best_ = distance;
            stalledFor_ = 0;
        } else {
            stalledFor_ += dt;
        }
        if (stalledFor_ >= stuckSeconds) end(Ending::Stuck);
        return;
    }
    // Still tied: only a character that nothing holds can be lost.
    if (heldByRope()) stalledFor_ = 0;
    else stalledFor_ += dt;
    if (stalledFor_ >= looseSeconds) end(Ending::Loose);
}

void OutcomeWatch::end(Ending why) {
    ending_ = why;
    reactingFor_ = 0;
    if (PlayerController* player = player_.get()) player->Halt();
    // Play-testing tools tell the endings apart by this line.
    const char* what = why == Ending::Stuck ? "stuck" : why == Ending::Loose ? "hanging from nothing" : "off screen";
    Vector2 at = transform().position().xy();
    char where[64];
    std::snprintf(where, sizeof where, " at (%.2f, %.2f)", at.x, at.y);
    Engine::current().log().write(Log::Level::Info, std::string("Character lost: ") + what + where);
}

float OutcomeWatch::doorDistance() const {
    GameObject* door = door_.get();
    // With no door from the start the distance stays 0 and cannot beat best_, so a landed
    // character runs out the stuck time.
    if (!door) return 0;
    Vector2 arrival = door->transform().position().xy() + Vector2(0, PlayerController::arrivalHeight);
    return Vector2::Distance(transform().position().xy(), arrival);
}

bool OutcomeWatch::offScreen() const {
    Camera* camera = Camera::main();
    if (!camera) return false;
    // The stage's design, not the screen: a taller screen changes no outcome.
    Rect view = camera->playRect();
    Vector2 at = transform().position().xy();
    return at.x < view.xMin() - offScreenMargin || at.x > view.xMax() + offScreenMargin ||
           at.y < view.yMin() - offScreenMargin || at.y > view.yMax() + offScreenMargin;
}

bool OutcomeWatch::heldByRope() const {
    const Rigidbody2D* own = GetComponent<Rigidbody2D>();
    // No body counts as held, which keeps the loose timer at 0.
    if (!own) return true;
    // Walked from body to body along the acting joints, both ways (the
    // joints on a body's object and those connected to it), so only the
    // ropes on him are visited; no body on one side is the world itself.
    auto fixed = [](const Rigidbody2D* body) { return !body || body->bodyType() != RigidbodyType2D::Dynamic; };
    // Joined bodies can form loops; the set opens each body once, so the walk ends.
    std::unordered_set<const Rigidbody2D*> reached{own};
    std::vector<const Rigidbody2D*> open{own};
    while (!open.empty()) {
        const Rigidbody2D* body = open.back();
        open.pop_back();
        auto reach = [&](const Rigidbody2D* other) {
            if (fixed(other)) return true;
            if (reached.insert(other).second) open.push_back(other);
            return false;
        };
        for (HingeJoint2D* joint : body->gameObject().GetComponents<HingeJoint2D>())
            if (joint->isActing() && reach(joint->connectedBody())) return true;
        // These joints sit on other bodies and point at this one, so the far end is the body they
        // are attached to, not the connected one.
        for (const Ref<HingeJoint2D>& held : body->connectedJoints()) {
            HingeJoint2D* joint = held.get();
            if (joint && joint->isActing() && reach(joint->attachedRigidbody())) return true;
        }
    }
    return false;
}

}  // namespace Tarnel
