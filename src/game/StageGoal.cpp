#include "game/StageGoal.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PlayerPrefs.h"

namespace Tarnel {

Event<int> StageGoal::starsChanged;

StageGoal* StageGoal::Current() { return FindObjectOfType<StageGoal>(); }

namespace {
std::string starsKey(int stage) { return "Stars" + std::to_string(stage); }
}  // namespace

int StageGoal::Stars(int stage) { return std::clamp(PlayerPrefs::GetInt(starsKey(stage), 0), 0, maxStars); }

void StageGoal::RecordStars(int stage, int stars) {
    stars = std::clamp(stars, 0, maxStars);
    if (stage < 1 || stars <= Stars(stage)) return;
    PlayerPrefs::SetInt(starsKey(stage), stars);
}

int StageGoal::stage() const {
    const Scene* scene = gameObject().scene();
    return scene ? scene->buildIndex() - GameManager::stageBuildOffset : 0;
}

void StageGoal::Start() { starsChanged.invoke(0); }

void StageGoal::NoteStar() {
    if (arrived_ || collected_ >= maxStars) return;
    ++collected_;
    Debug::Log("Star collected: " + std::to_string(collected_) + " of " + std::to_string(maxStars));
    starsChanged.invoke(collected_);
}

void StageGoal::Update() {
    if (arrived_) return;
    GameObject* character = GameObject::FindWithTag("Player");
    const PlayerController* player = character ? character->GetComponent<PlayerController>() : nullptr;
    if (!player || player->playerState != PlayerState::Finished) return;
    arrived_ = true;
    earned_ = collected_;
    RecordStars(stage(), earned_);
}

}  // namespace Tarnel
