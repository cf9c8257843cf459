#include "game/GameManager.h"

#include <string>

#include "game/Progress.h"
#include "game/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Text.h"

namespace Tarnel {

Ref<GameManager> GameManager::Instance;
Event<> GameManager::started;
Event<> GameManager::won;
Event<> GameManager::lost;
Event<> GameManager::restarted;
Event<int> GameManager::progressed;

namespace {
constexpr float fadeOutSeconds = 0.5f;
constexpr float winScreenDelay = 2.0f;
// Where a load with activation held back stops.
constexpr float loadReady = 0.9f;

bool endsPlay(int buildIndex) { return buildIndex >= 0 && buildIndex <= GameManager::stageBuildOffset; }
}  // namespace

void GameManager::Awake() {
    Instance = this;
    Progress::current().useLevels(levelsDATA);
    createdFrame_ = Time::frameCount();
    Ref<GameManager> self(this);
    Engine::current().scenes().onSceneActivated.add(this, [self](Scene& scene) {
        if (GameManager* manager = self.get()) manager->SceneActivated(scene);
    });
}

// Each loader visit makes a new manager; without this the listeners of the
// old ones would pile up for the rest of the run.
void GameManager::OnDestroy() { Engine::current().scenes().onSceneActivated.remove(this); }

void GameManager::Start() {
    started.invoke();
    NextLevel();
}

void GameManager::NextLevel() { StartCoroutine(DelayedLoad(levels().LastLevel() + stageBuildOffset)); }

void GameManager::Restart() {
    restarted.invoke();
    Scene* active = Engine::current().scenes().activeScene();
    if (!active) throw ConfigurationError("GameManager.Restart: no active scene");
    StartCoroutine(DelayedLoad(active->buildIndex()));
}

Routine GameManager::DelayedLoad(int sceneID) {
    loadingStage_ = sceneID - stageBuildOffset;
    co_yield nullptr;
    fadeAnim->ResetTrigger("FadeIn");
    fadeAnim->ResetTrigger("FadeOut");
    fadeAnim->SetTrigger("FadeOut");
    // Read and checked in the background while the screen fades out.
    Engine::current().scenes().PrepareScene(sceneID);
    co_yield WaitForSeconds{fadeOutSeconds};

    auto load = Engine::current().scenes().LoadSceneAsync(sceneID);
    load->allowSceneActivation = false;

    while (!load->isDone()) {
        if (load->progress() >= loadReady) {
            LevelLoaded();
            load->allowSceneActivation = true;
        }
        co_yield nullptr;
    }
}

void GameManager::LevelLoaded() {
    fadeAnim->ResetTrigger("FadeIn");
    fadeAnim->ResetTrigger("FadeOut");
    fadeAnim->SetTrigger("FadeIn");
    gameOver = false;
    if (winScreen) winScreen->SetActive(false);
    if (stageText)
        stageText->text = "STAGE " + std::to_string(loadingStage_ > 0 ? loadingStage_ : levels().LastLevel());
}

void GameManager::Win() {
    won.invoke();
    if (gameOver) return;
    SoundManager::Instance->Win();
    gameOver = true;
    winEffect->Play();
    // The stage on screen, not the stored one: a replayed stage that was
    // won before must not move the progress on a second time.
    Scene* active = Engine::current().scenes().activeScene();
    int won = active && active->buildIndex() > stageBuildOffset ? active->buildIndex() - stageBuildOffset : 0;
    progressed.invoke(Progress::current().Won(won));
    Invoke("DelayWin", winScreenDelay);
}

void GameManager::DelayWin() {
    if (winScreen) winScreen->SetActive(true);
}

void GameManager::Lost() {
    lost.invoke();
    if (gameOver) return;
    SoundManager::Instance->Lose();
    gameOver = true;
    Restart();
}

void GameManager::SceneActivated(Scene& scene) {
    // The activation that built this manager is its own loader scene.
    if (Time::frameCount() == createdFrame_ || !endsPlay(scene.buildIndex())) return;
    GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    if (root->scene() != &Engine::current().scenes().keptScene()) return;
    // Off at once so it does not draw over the new scene this frame.
    root->SetActive(false);
    Destroy(root);
}

LevelsDATA& GameManager::levels() const {
    if (!levelsDATA) throw ConfigurationError("GameManager: the field 'levelsDATA' is empty");
    return Progress::current().levels();
}

}  // namespace Tarnel
