#include "game/CharacterLooks.h"
#include "game/Drift.h"
#include "game/FollowTag.h"
#include "game/GameAudio.h"
#include "game/IdleHint.h"
#include "game/OutcomeWatch.h"
#include "game/PlayerController.h"
#include "game/RegisterGame.h"
#include "game/StageGoal.h"
#include "game/WinPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Text.h"

using namespace Tarnel;

void registerLookComponents(ComponentRegistry& registry) {
    registry.add<WinPanel>("WinPanel")
        .field("stageText", &WinPanel::stageText)
        .field("stars", &WinPanel::stars)
        .field("popFrom", &WinPanel::popFrom)
        .field("popSeconds", &WinPanel::popSeconds)
        .operation("Home", &WinPanel::Home);
    registry.add<IdleHint>("IdleHint")
        .field("pulse", &IdleHint::pulse)
        .field("idleSeconds", &IdleHint::idleSeconds)
        .field("stillSpeed", &IdleHint::stillSpeed)
        .field("doorDistance", &IdleHint::doorDistance)
        .field("pulseAmount", &IdleHint::pulseAmount)
        .field("pulsePeriod", &IdleHint::pulsePeriod);
    registry.add<StageGoal>("StageGoal")
        .field("solutionCuts", &StageGoal::solutionCuts)
        .field("solution", &StageGoal::solution);
    registry.add<OutcomeWatch>("OutcomeWatch")
        .field("stuckSeconds", &OutcomeWatch::stuckSeconds)
        .field("progressStep", &OutcomeWatch::progressStep)
        .field("looseSeconds", &OutcomeWatch::looseSeconds)
        .field("offScreenMargin", &OutcomeWatch::offScreenMargin)
        .field("reactionSeconds", &OutcomeWatch::reactionSeconds);
    registry.add<FollowTag>("FollowTag").field("tag", &FollowTag::tag).field("offset", &FollowTag::offset);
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
    registry.add<GameAudio>("GameAudio")
        .field("musicSource", &GameAudio::musicSource)
        .field("clickSource", &GameAudio::clickSource)
        .field("clickSound", &GameAudio::clickSound);
}
