/*
 * Waits for the spikes on its own object to disarm, then recolours the sprites once.
 */
#include "hazards/HarmlessTint.h"

#include "hazards/Spikes.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace Tarnel {

void HarmlessTint::Awake() { spikes = GetComponent<Spikes>(); }

void HarmlessTint::Update() {
    if (!spikes) {
        setEnabled(false);  // one report, not one a frame
        throw ConfigurationError("HarmlessTint: '" + gameObject().name() + "' has no Spikes");
    }
    if (spikes->isActive()) return;
    // The colour replaces each sprite's own, alpha included, so earlier differences between the
    // sprites are lost.
    for (SpriteRenderer* sprite : gameObject().GetComponentsInChildren<SpriteRenderer>()) sprite->color = color;
    setEnabled(false);
}

}  // namespace Tarnel
