#include "game/RegisterGame.h"

#include "game/Door.h"
#include "game/KeepAcrossScenes.h"
#include "game/LevelsDATA.h"
#include "game/Loader.h"
#include "game/PlayOnHit.h"
#include "game/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

using namespace Tarnel;

void registerGameComponents(ComponentRegistry& registry) {
    registry.add<LevelsDATA>("LevelsDATA").field("levelAmount", &LevelsDATA::levelAmount);

    registry.add<KeepAcrossScenes>("KeepAcrossScenes");
    registry.add<Loader>("Loader").field("levelsDATA", &Loader::levelsDATA);

    registry.add<Door>("Door");

    registry.add<SoundManager>("SoundManager")
        .field("sfxSource", &SoundManager::sfxSource)
        .field("winSound", &SoundManager::winSound)
        .field("loseSound", &SoundManager::loseSound)
        .field("cutSound", &SoundManager::cutSound)
        .field("hitSound", &SoundManager::hitSound)
        .operation("Win", &SoundManager::Win)
        .operation("Lose", &SoundManager::Lose)
        .operation("Cut", &SoundManager::Cut)
        .operation("Hit", &SoundManager::Hit);
    registry.add<PlayOnHit>("PlayOnHit");
}
