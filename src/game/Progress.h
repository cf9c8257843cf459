// The player's progress, one owner per engine: the stage to play next
// (through the `LevelsDATA` asset, under "LastLevel"), the furthest stage
// reached, the best stars of each stage and the stages whose hints are
// unlocked, under the keys of game/ProgressKeys.h and nowhere else.
//
// It also knows the stage on screen: its goal registers itself here when
// it is created, so nobody searches the scene for it. The game manager
// hands every win to `Won`; the screens that show progress join the events
// instead of asking each frame.
#pragma once

#include <memory>
#include <string>

#include "game/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace Tarnel {

class LevelsDATA;
class StageGoal;

class Progress : public EngineModule {
public:
    explicit Progress(Engine& engine) : engine_(engine) {}
    // The engine running now's.
    static Progress& current() { return Engine::current().module<Progress>(); }

    static constexpr int maxStars = 3;

    // The asset the next stage is read and written through; without one
    // set, the game's own ("data/LevelsDATA.json").
    void useLevels(std::shared_ptr<LevelsDATA> levels);
    LevelsDATA& levels();

    // The stages of the build list.
    int stageCount() const;
    // The stage to play next, from 1 (past the last it reads as 1).
    int next();
    // Stores the stage to play next as it is.
    void setNext(int stage);
    // The furthest stage that can be chosen, from 1 to stageCount().
    int furthest();
    bool isOpen(int stage) { return stage >= 1 && stage <= furthest(); }
    // Stage `stage` opens stage `stage + 1` (up to the last) for good.
    void recordReached(int stage);
    int stars(int stage) const;
    // Keeps the better of the stored stars and these.
    void recordStars(int stage, int stars);
    int totalStars() const;
    bool hintsUnlocked(int stage) const;
    void unlockHints(int stage);

    // The stage won (the one on screen, or the stored one when no stage is
    // on screen): the next stage is stored, the next one opened and the
    // stars collected kept. Returns the next stage as stored.
    int Won(int stageOnScreen);

    // The goal of the stage on screen, or null; set by the goal itself.
    StageGoal* goal() const { return goal_; }
    int stageOnScreen() const;
    void enter(StageGoal& goal);
    void leave(StageGoal& goal);

    // A stage's goal became the one on screen (0 when it went).
    Event<int> stageEntered;
    // Stars collected so far on the stage on screen.
    Event<int> starsChanged;
    // Hints unlocked for good, by stage.
    Event<int> hintsChanged;

private:
    Engine& engine_;
    std::shared_ptr<LevelsDATA> levels_;
    StageGoal* goal_ = nullptr;
};

}  // namespace Tarnel
