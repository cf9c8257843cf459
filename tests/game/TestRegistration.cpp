// The game's tests register the run time's types and the game's.
#include "TestContext.h"
#include "game/RegisterGame.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"

void registerTestComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
}
