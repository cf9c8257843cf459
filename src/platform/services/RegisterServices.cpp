#include "platform/services/RegisterServices.h"

#include "platform/core/Registry.h"
#include "platform/services/RemoteSettings.h"

// The services have no components of their own; the game reaches them
// through their functions.
void registerServicesComponents(ComponentRegistry& /*registry*/) {}

void startServices(Engine& engine) { RemoteSettingsService::of(engine).start(); }
