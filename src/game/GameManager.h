// The game manager: runs the sequence of stages from the loader scene. It
// holds whether the current stage is decided (`gameOver`), reacts to a win
// or a loss, stores the progress and drives the fade, the stage caption and
// the win screen, all of which live in its own tree kept across scenes.
//
// When the splash, the main menu or the loader scene becomes active again,
// play is over: the kept tree switches itself off and is destroyed, so
// nothing of it draws over the menu and the next loader visit runs with
// exactly one manager.
//
// The folders above the game hear of the stage flow through class-wide
// events instead of being called: the level-flow ad steps join `started`,
// `won`, `lost` and `restarted`, the stage select joins `progressed`.
#pragma once

#include <cstdint>
#include <memory>

#include "game/LevelsDATA.h"
#include "game/RegisterGame.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ProjectConstants.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Animator;
class ComponentRegistry;
class GameObject;
class ParticleSystem;
class Scene;
class Text;

namespace Tarnel {

class GameManager : public Behaviour {
public:
    // Stage n is the scene with build index n + stageBuildOffset.
    static constexpr int stageBuildOffset = BuildIndex::stageOffset;

    static Ref<GameManager> Instance;

    // Raised first in their operations, on every call, before the manager
    // does anything else: the first-frame step, Win and Lost (before the
    // test of `gameOver`) and Restart. A listener that throws stops the
    // operation there.
    static Event<> started;
    static Event<> won;
    static Event<> lost;
    static Event<> restarted;
    // A stage won, once the progress has stored it (see Progress::Won): the
    // next stage as stored.
    static Event<int> progressed;

    Ref<Text> stageText;
    Ref<Animator> fadeAnim;
    std::shared_ptr<LevelsDATA> levelsDATA;
    Ref<GameObject> winScreen;
    Ref<ParticleSystem> winEffect;

    void Win();
    void Lost();
    void NextLevel();
    void Restart();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool isGameOver() const { return gameOver; }

private:
    friend void ::registerGameComponents(ComponentRegistry& registry);

    Routine DelayedLoad(int sceneID);
    void LevelLoaded();
    void DelayWin();
    void SceneActivated(Scene& scene);
    LevelsDATA& levels() const;

    bool gameOver = false;
    uint64_t createdFrame_ = 0;
    // The stage being loaded: its caption, also when a won stage is replayed
    // after the progress has moved on.
    int loadingStage_ = 0;
};

}  // namespace Tarnel
