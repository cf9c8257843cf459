#include "platform/RegisterPlatform.h"

#include "platform/core/Registry.h"

void registerPlatformComponents(ComponentRegistry& /*registry*/) {}
