/*
 * Awards the stage's stars when the player reaches the finished state, judged by the cuts made
 * since this goal awoke.
 */
#include "rope/StageGoal.h"

#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "rope/Rope.h"
#include "shell/StageSelect.h"

namespace Tarnel {

StageGoal* StageGoal::Current() { return FindObjectOfType<StageGoal>(); }

void StageGoal::Awake() { cutsAtStart_ = Rope::CutCount(); }

// The shared count is not reset here, so a count of 7 at Awake and 9 now means 2 cuts.
int StageGoal::cuts() const { return static_cast<int>(Rope::CutCount() - cutsAtStart_); }

int StageGoal::stage() const {
    const Scene* scene = gameObject().scene();
    return scene ? scene->buildIndex() - GameManager::stageBuildOffset : 0;
}

void StageGoal::Update() {
    // A nonzero result ends the polling, so later cuts can't change it.
    if (earned_) return;
    GameObject* character = GameObject::FindWithTag("Player");
    const PlayerController* player = character ? character->GetComponent<PlayerController>() : nullptr;
    if (!player || player->playerState != PlayerState::Finished) return;
    earned_ = StarsFor(cuts(), solutionCuts);
    StageSelect::RecordStars(stage(), earned_);
}

}  // namespace Tarnel
