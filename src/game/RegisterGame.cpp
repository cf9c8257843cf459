/*
 * Binds the names used in data to C++ types and their members, so that components and assets can
 * be made and filled by name. registerGameComponents is the entry point and calls
 * registerLookComponents itself, so one call covers both sets. The compiler checks the member
 * pointers but not the strings: a renamed member fails to build, while a changed string only stops
 * matching the data that uses it.
 */
#include "game/RegisterGame.h"

#include "game/Door.h"
#include "game/FacingFlip.h"
#include "game/GameManager.h"
#include "game/HeldUnderAds.h"
#include "game/KeepAcrossScenes.h"
#include "game/LevelsDATA.h"
#include "game/Loader.h"
#include "game/PlayOnHit.h"
#include "game/PlayerController.h"
#include "game/SoundManager.h"
#include "game/SplashScreen.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/Text.h"

using namespace Tarnel;

void registerGameComponents(ComponentRegistry& registry) {
    registerLookComponents(registry);
    // A data asset, not a component: its two strings are the type and the key seen in the asset's
    // JSON.
    registry.add<LevelsDATA>("LevelsDATA").field("levelAmount", &LevelsDATA::levelAmount);

    registry.add<GameManager>("GameManager")
        .field("stageText", &GameManager::stageText)
        .field("fadeAnim", &GameManager::fadeAnim)
        .field("levelsDATA", &GameManager::levelsDATA)
        .field("winScreen", &GameManager::winScreen)
        .field("winEffect", &GameManager::winEffect)
        .operation("Win", &GameManager::Win)
        .operation("Lost", &GameManager::Lost)
        .operation("NextLevel", &GameManager::NextLevel)
        .operation("Restart", &GameManager::Restart)
        .operation("DelayWin", &GameManager::DelayWin);
    // No fields: its three flags are private state that starts false and is worked out during
    // play.
    registry.add<HeldUnderAds>("HeldUnderAds");
    registry.add<KeepAcrossScenes>("KeepAcrossScenes");
    registry.add<Loader>("Loader").field("levelsDATA", &Loader::levelsDATA);

    // The animator, door and body are missing from the fields because Awake looks them up. The
    // state is given through shows, and Awake sets it to Tied in any case. Of the ways to lose,
    // only Kill is an operation; GiveUp and Halt are reached from C++ alone.
    registry.add<PlayerController>("PlayerController")
        .field("runSpeed", &PlayerController::runSpeed)
        .field("groundCheckRadius", &PlayerController::groundCheckRadius)
        .field("groundChecOffset", &PlayerController::groundChecOffset)
        .field("groundLayer", &PlayerController::groundLayer)
        .field("mesh", &PlayerController::mesh)
        .field("rope", &PlayerController::rope)
        .field("blood", &PlayerController::blood)
        .shows("playerState", &PlayerController::playerState)
        .operation("Kill", &PlayerController::Kill);
    registry.add<FacingFlip>("FacingFlip");
    registry.add<Door>("Door").field("sign", &Door::sign);

    registry.add<SoundManager>("SoundManager")
        .field("sfxSource", &SoundManager::sfxSource)
        .field("winSound", &SoundManager::winSound)
        .field("loseSound", &SoundManager::loseSound)
        .field("cutSound", &SoundManager::cutSound)
        .field("hitSound", &SoundManager::hitSound)
        .field("starSound", &SoundManager::starSound)
        .operation("Win", &SoundManager::Win)
        .operation("Lose", &SoundManager::Lose)
        .operation("Cut", &SoundManager::Cut)
        .operation("Hit", &SoundManager::Hit)
        .operation("Star", &SoundManager::Star);
    // The impact threshold is private and not bound here, so each instance keeps the default of
    // 30.
    registry.add<PlayOnHit>("PlayOnHit");

    registry.add<SplashScreen>("SplashScreen")
        .field("cooldown", &SplashScreen::cooldown)
        .field("coolingDown", &SplashScreen::coolingDown)
        .field("waitTime", &SplashScreen::waitTime);
}
