/*
 * Fills the one shared component registry library by library, then joins the ads to the stage
 * flow. The program runs this before it makes the engine, so the types are registered by the time
 * a scene is loaded from its file.
 */
#include "app/lib/Registration.h"

#include "ads/LevelFlowAds.h"
#include "ads/RegisterAds.h"
#include "crosspromo/RegisterCrossPromo.h"
#include "game/RegisterGame.h"
#include "hazards/RegisterHazards.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"
#include "rope/RegisterRope.h"
#include "shell/RegisterShell.h"
#include "wardrobe/RegisterWardrobe.h"

void registerAllComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    registerRopeComponents(registry);
    registerHazardsComponents(registry);
    registerShellComponents(registry);
    registerAdsComponents(registry);
    registerWardrobeComponents(registry);
    registerCrossPromoComponents(registry);
    // The stage flow tells the folders above it through its events.
    LevelFlowAds::join();
}
