// The tests of the run time as a whole (its layers together) register all its types.
#include "TestContext.h"
#include "platform/RegisterPlatform.h"
#include "platform/core/Registry.h"

void registerTestComponents() { registerPlatformComponents(ComponentRegistry::instance()); }
