/*
 * Binds the names of the components for looks, stage goal, stars, outcome and sound to their C++
 * members. It is reached through registerGameComponents and keeps no state of its own; all results
 * go into the registry passed in. Names belong to their type, so "stars" can be a field of one
 * component and a shown value of another.
 */
#include "game/CharacterLooks.h"
#include "game/Drift.h"
#include "game/FollowTag.h"
#include "game/GameAudio.h"
#include "game/IdleHint.h"
#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "game/RegisterGame.h"
#include "game/StageGoal.h"
#include "game/StarCounter.h"
#include "game/StarPickup.h"
#include "game/WinPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Sprite.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/Text.h"

using namespace Tarnel;

void registerLookComponents(ComponentRegistry& registry) {
    registry.add<WinPanel>("WinPanel")
        .field("stageText", &WinPanel::stageText)
        .field("stars", &WinPanel::stars)
        .field("litSprite", &WinPanel::litSprite)
        .field("unlitSprite", &WinPanel::unlitSprite)
        .field("popFrom", &WinPanel::popFrom)
        .field("popSeconds", &WinPanel::popSeconds)
        .operation("Home", &WinPanel::Home);
    // An empty pulse is allowed: the component then scales its own transform. pulsePeriod is used
    // as a divisor, so data must not set it to 0. The timers and the watched player are left out,
    // as Update works them out.
    registry.add<IdleHint>("IdleHint")
        .field("pulse", &IdleHint::pulse)
        .field("idleSeconds", &IdleHint::idleSeconds)
        .field("stillSpeed", &IdleHint::stillSpeed)
        .field("doorDistance", &IdleHint::doorDistance)
        .field("pulseAmount", &IdleHint::pulseAmount)
        .field("pulsePeriod", &IdleHint::pulsePeriod);
    // The shown name differs from its member: "stars" reads collected, the same count that
    // Progress sends out through starsChanged when the goal enters.
    registry.add<StageGoal>("StageGoal")
        .field("solutionCuts", &StageGoal::solutionCuts)
        .field("solution", &StageGoal::solution)
        .shows("stars", &StageGoal::collected);
    registry.add<StarPickup>("StarPickup")
        .field("drawing", &StarPickup::drawing)
        .field("burst", &StarPickup::burst)
        .field("vanishSeconds", &StarPickup::vanishSeconds)
        .field("leaveSeconds", &StarPickup::leaveSeconds)
        .field("bobHeight", &StarPickup::bobHeight)
        .field("bobPeriod", &StarPickup::bobPeriod)
        .shows("collected", &StarPickup::collected)
        .operation("Leave", &StarPickup::Leave);
    registry.add<StarCounter>("StarCounter")
        .field("stars", &StarCounter::stars)
        .field("litSprite", &StarCounter::litSprite)
        .field("unlitSprite", &StarCounter::unlitSprite)
        .shows("shown", &StarCounter::shown);
    // These times work together with IdleHint. With the defaults, a stall becomes an ending at 2
    // s, before idleSeconds reaches 3, so the ending starts the pulse. An idleSeconds of 1 would
    // start it a second before the ending. The component needs a PlayerController on the same
    // object, since Awake takes it from there and Update does nothing without one.
    registry.add<OutcomeWatch>("OutcomeWatch")
        .field("stuckSeconds", &OutcomeWatch::stuckSeconds)
        .field("progressStep", &OutcomeWatch::progressStep)
        .field("looseSeconds", &OutcomeWatch::looseSeconds)
        .field("offScreenMargin", &OutcomeWatch::offScreenMargin)
        .field("reactionSeconds", &OutcomeWatch::reactionSeconds);
    registry.add<FollowTag>("FollowTag").field("tag", &FollowTag::tag).field("offset", &FollowTag::offset);
    // Fields only: this type offers no operation and no shown value by name.
    registry.add<CharacterLooks>("CharacterLooks")
        .field("player", &CharacterLooks::player)
        .field("hangingFace", &CharacterLooks::hangingFace)
        .field("fallingFace", &CharacterLooks::fallingFace)
        .field("runningFace", &CharacterLooks::runningFace)
        .field("dyingFace", &CharacterLooks::dyingFace)
        .field("winningFace", &CharacterLooks::winningFace)
        .field("holdingArms", &CharacterLooks::holdingArms)
        .field("runningArms", &CharacterLooks::runningArms)
        .field("cheeringArms", &CharacterLooks::cheeringArms)
        .field("limpArms", &CharacterLooks::limpArms)
        .field("fallSpeed", &CharacterLooks::fallSpeed)
        .field("enterDoorDelay", &CharacterLooks::enterDoorDelay)
        .field("enterDoorDuration", &CharacterLooks::enterDoorDuration);
    registry.add<Drift>("Drift")
        .field("speed", &Drift::speed)
        .field("wrapMin", &Drift::wrapMin)
        .field("wrapMax", &Drift::wrapMax);
    // These sources are separate from SoundManager's sfxSource, which registerGameComponents
    // binds, so changing one binding leaves the other alone.
    registry.add<GameAudio>("GameAudio")
        .field("musicSource", &GameAudio::musicSource)
        .field("clickSource", &GameAudio::clickSource)
        .field("clickSound", &GameAudio::clickSound);
}
