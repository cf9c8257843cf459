// The ads' tests register the run time's types, the game's, the shell's and
// their own, and join the ad steps to the stage flow as the game does.
#include "TestContext.h"
#include "ads/LevelFlowAds.h"
#include "ads/RegisterAds.h"
#include "game/RegisterGame.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"
#include "shell/RegisterShell.h"

void registerTestComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    registerShellComponents(registry);
    registerAdsComponents(registry);
    LevelFlowAds::join();
}
