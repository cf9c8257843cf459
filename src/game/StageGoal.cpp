/*
 * Keeps one play's star count and freezes it on winning. `Awake` and `OnDestroy` bracket the time
 * `Current` can reach this goal through the progress; in between, `NoteStar` raises the count and
 * tells listeners, until `Arrive` fixes the result.
 */
#include "game/StageGoal.h"

#include <string>

#include "game/GameManager.h"
#include "game/Progress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace Tarnel {

StageGoal* StageGoal::Current() { return Progress::current().goal(); }

void StageGoal::Awake() { Progress::current().enter(*this); }

void StageGoal::OnDestroy() { Progress::current().leave(*this); }

int StageGoal::stage() const {
    const Scene* scene = gameObject().scene();
    return scene ? scene->buildIndex() - GameManager::stageBuildOffset : 0;
}

void StageGoal::NoteStar() {
    if (arrived_ || collected_ >= maxStars) return;
    ++collected_;
    Debug::Log("Star collected: " + std::to_string(collected_) + " of " + std::to_string(maxStars));
    Progress::current().starsChanged.invoke(collected_);
}

// Repeated calls return the first result, since `NoteStar` is closed once `arrived_` is set.
int StageGoal::Arrive() {
    if (!arrived_) {
        arrived_ = true;
        earned_ = collected_;
    }
    return earned_;
}

}  // namespace Tarnel
