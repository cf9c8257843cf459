/*
 * Polls every frame whether an ad blocks input, clears and remembers a burst that plays under it,
 * and on the first free frame plays the burst again and switches the object off and on.
 */
#include "game/HeldUnderAds.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/services/AdOverlay.h"

namespace Tarnel {

bool HeldUnderAds::adCovers() { return adOverlayBlocksInput(Engine::current()); }

void HeldUnderAds::OnEnable() {
    if (replaying_) return;
    entranceHeld_ = adCovers();
}

void HeldUnderAds::Update() {
    auto* burst = GetComponent<ParticleSystem>();
    if (adCovers()) {
        if (burst && burst->isPlaying()) {
            burst->Clear();
            burstHeld_ = true;
        }
        return;
    }
    if (burstHeld_ && burst) burst->Play();
    burstHeld_ = false;
    if (entranceHeld_) {
        entranceHeld_ = false;
        // While this is set, an OnEnable caused by the toggle below returns early and leaves
        // entranceHeld_ alone.
        replaying_ = true;
        gameObject().SetActive(false);
        gameObject().SetActive(true);
        replaying_ = false;
    }
}

}  // namespace Tarnel
