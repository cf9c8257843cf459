/*
 * Fills the one shared ComponentRegistry by passing it to each library's register function in
 * turn, platform components first and cross-promotion last. A library without a call here gets no
 * types registered by this function.
 */
#include "app/lib/Registration.h"

#include "ads/RegisterAds.h"
#include "crosspromo/RegisterCrossPromo.h"
#include "game/RegisterGame.h"
#include "hazards/RegisterHazards.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"
#include "rope/RegisterRope.h"
#include "shell/RegisterShell.h"

void registerAllComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    registerRopeComponents(registry);
    registerHazardsComponents(registry);
    registerShellComponents(registry);
    registerAdsComponents(registry);
    registerCrossPromoComponents(registry);
}
