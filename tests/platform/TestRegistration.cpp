// The run time's tests register the run time's types alone.
#include "TestContext.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"

void registerTestComponents() { registerPlatformComponents(ComponentRegistry::instance()); }
