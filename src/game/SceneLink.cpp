/*
 * Loads a scene by name through one method, Load, for both the timed and the called case.
 */
#include "game/SceneLink.h"

#include "platform/core/Engine.h"

namespace Tarnel {

void SceneLink::Start() {
    // A delay of 0 still loads by itself.
    if (delay >= 0) StartCoroutine(LoadLater());
}

Routine SceneLink::LoadLater() {
    co_yield WaitForSeconds{delay};
    Load();
}

void SceneLink::Load() { Engine::current().scenes().LoadScene(sceneName); }

}  // namespace Tarnel
