// These tests register the run time's types, the game's and this folder's.
#include "TestContext.h"
#include "game/RegisterGame.h"
#include "hazards/RegisterHazards.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"

void registerTestComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    registerHazardsComponents(registry);
}
