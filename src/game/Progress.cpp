/*
 * Reads and writes the player's progress and tells listeners when the shown stage or its unlocked
 * hints change. The next stage goes through the LevelsDATA asset, the rest straight to
 * PlayerPrefs. A win passes through Won, which stores the next stage, raises the furthest one and
 * keeps the stars of the current goal.
 */
#include "game/Progress.h"

#include <algorithm>

#include "game/LevelsDATA.h"
#include "game/StageGoal.h"
#include "platform/core/Assets.h"
#include "platform/core/ProjectConstants.h"
#include "platform/core/SceneManager.h"
#include "platform/services/PlayerPrefs.h"

namespace Tarnel {

namespace {
constexpr const char* gameLevels = "data/LevelsDATA.json";
}  // namespace

void Progress::useLevels(std::shared_ptr<LevelsDATA> levels) {
    if (levels) levels_ = std::move(levels);
}

LevelsDATA& Progress::levels() {
    if (!levels_) {
        // Loaded on first use, so a useLevels call made before that spares the default file.
        levels_ = std::dynamic_pointer_cast<LevelsDATA>(engine_.assets().loadData(gameLevels));
        if (!levels_) throw ConfigurationError(std::string("Progress: ") + gameLevels + " is not a LevelsDATA");
    }
    return *levels_;
}

int Progress::stageCount() const {
    // A build list too short for any stage gives 0, not a negative count.
    return std::max(0, engine_.scenes().sceneCountInBuildSettings() - BuildIndex::stageOffset - 1);
}

int Progress::next() { return levels().LastLevel(); }

void Progress::setNext(int stage) { levels().LastLevel(stage); }

int Progress::furthest() {
    int count = stageCount();
    if (count < 1) return 0;
    // The next stage counts as reached too (progress from before the
    // furthest was kept, or a stage skipped to with --stage); past the
    // last it wraps to 1.
    int stored = PlayerPrefs::GetInt(ProgressKeys::next, 1);
    if (stored > count) stored = 1;
    // With 4 stages, a stored next of 3 and a furthest of 2, the answer is 3.
    return std::min(std::max({1, stored, PlayerPrefs::GetInt(ProgressKeys::furthest, 1)}), count);
}

void Progress::recordReached(int stage) {
    int count = stageCount();
    int reached = count > 0 ? std::min(stage, count) : stage;
    // Winning an old stage lowers nothing: with 4 reached, a win on stage 2 offers 3 and returns
    // here.
    if (reached <= PlayerPrefs::GetInt(ProgressKeys::furthest, 1)) return;
    PlayerPrefs::SetInt(ProgressKeys::furthest, reached);
}

int Progress::stars(int stage) const {
    return std::clamp(PlayerPrefs::GetInt(ProgressKeys::stars(stage), 0), 0, maxStars);
}

void Progress::recordStars(int stage, int won) {
    won = std::clamp(won, 0, maxStars);
    if (stage < 1 || won <= stars(stage)) return;
    PlayerPrefs::SetInt(ProgressKeys::stars(stage), won);
}

int Progress::totalStars() const {
    int total = 0;
    for (int stage = 1; stage <= stageCount(); ++stage) total += stars(stage);
    return total;
}

bool Progress::hintsUnlocked(int stage) const {
    return stage >= 1 && PlayerPrefs::GetInt(ProgressKeys::hint(stage), 0) == 1;
}

void Progress::unlockHints(int stage) {
    if (stage < 1) return;
    PlayerPrefs::SetInt(ProgressKeys::hint(stage), 1);
    hintsChanged.invoke(stage);
}

int Progress::Won(int stage) {
    if (stage < 1) stage = next();
    // After the last of 4 stages, 5 is stored as next, while recordReached caps the furthest at 4.
    int following = stage + 1;
    setNext(following);
    recordReached(following);
    if (goal_) recordStars(stage, goal_->Arrive());
    return following;
}

int Progress::stageOnScreen() const { return goal_ ? goal_->stage() : 0; }

void Progress::enter(StageGoal& goal) {
    // The goal is not owned, so it has to call leave before it is destroyed; Won and stageOnScreen
    // use this pointer.
    goal_ = &goal;
    stageEntered.invoke(goal.stage());
    starsChanged.invoke(goal.collected());
}

void Progress::leave(StageGoal& goal) {
    // The next stage's goal may enter before the old one leaves, and a late leave must not clear
    // the newcomer.
    if (goal_ != &goal) return;
    goal_ = nullptr;
    stageEntered.invoke(0);
}

}  // namespace Tarnel
