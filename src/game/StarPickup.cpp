/*
 * Runs a star through two phases on one timer, `since_`: it bobs until the player's touch, then
 * grows and fades until it is destroyed. The touch switches phase, reports to the stage's goal and
 * schedules `Leave`.
 */
#include "game/StarPickup.h"

#include <algorithm>
#include <cmath>

#include "game/SoundManager.h"
#include "game/StageGoal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"

namespace Tarnel {

void StarPickup::Awake() {
    if (drawing) restY_ = drawing->transform().localPosition().y;
}

void StarPickup::Update() {
    if (!drawing) return;
    since_ += Time::deltaTime();
    Transform& shown = drawing->transform();
    if (!collected_) {
        // Only the drawing floats: the trigger stays where the designer put it.
        Vector3 at = shown.localPosition();
        // The offset is taken from the height stored in `Awake`, so it can't drift; the floor on
        // the period avoids dividing by zero.
        at.y = restY_ + bobHeight * std::sin(2.0f * Mathf::PI * since_ / std::max(bobPeriod, 0.1f));
        shown.setLocalPosition(at);
        return;
    }
    float t = std::clamp(since_ / std::max(vanishSeconds, 1e-3f), 0.0f, 1.0f);
    // Halfway through, t = 0.5 gives scale 1.35 and alpha 0.5; it ends at 1.7 and fully clear.
    float scale = 1.0f + 0.7f * t;
    shown.setLocalScale({scale, scale, 1});
    Color color = drawing->color;
    color.a = 1.0f - t;
    drawing->color = color;
}

void StarPickup::OnTriggerEnter2D(Collider2D& other) {
    if (collected_ || !other.gameObject().CompareTag("Player")) return;
    collected_ = true;
    // The bobbing time must be dropped, or the fade would start partway or already finished.
    since_ = 0;
    if (StageGoal* goal = StageGoal::Current()) goal->NoteStar();
    if (burst) burst->Play();
    Invoke("Leave", leaveSeconds);
    SoundManager::Instance->Star();
}

void StarPickup::Leave() { Destroy(gameObject()); }

}  // namespace Tarnel
