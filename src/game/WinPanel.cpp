#include "game/WinPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "game/StageGoal.h"
#include "game/StarCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/presentation/Text.h"

namespace Tarnel {

void WinPanel::OnEnable() {
    shownFor_ = 0;
    transform().setLocalScale({popFrom, popFrom, 1});
    // The stored stage has already moved on; the scene still on screen is the one won.
    Scene* active = Engine::current().scenes().activeScene();
    if (stageText && active)
        stageText->text = "STAGE " + std::to_string(active->buildIndex() - GameManager::stageBuildOffset);
    const StageGoal* goal = StageGoal::Current();
    shownStars_ = goal ? goal->collected() : static_cast<int>(stars.size());
    StarCounter::Light(stars, shownStars_, litSprite, unlitSprite);
}

void WinPanel::Home() { Engine::current().scenes().LoadScene("Main Menu"); }

void WinPanel::Update() {
    if (shownFor_ >= popSeconds) return;
    shownFor_ += Time::deltaTime();
    float t = std::clamp(shownFor_ / std::max(popSeconds, 1e-3f), 0.0f, 1.0f);
    // Ease out with a little overshoot past full size.
    float eased = 1.0f + 2.2f * std::pow(t - 1.0f, 3.0f) + 1.2f * std::pow(t - 1.0f, 2.0f);
    float scale = popFrom + (1.0f - popFrom) * eased;
    transform().setLocalScale({scale, scale, 1});
}

}  // namespace Tarnel
