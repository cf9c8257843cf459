// These tests register the run time's types, the game's and this folder's.
#include "TestContext.h"
#include "game/RegisterGame.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"
#include "wardrobe/RegisterWardrobe.h"

void registerTestComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    registerWardrobeComponents(registry);
}
