#include "rope/RegisterRope.h"

#include "platform/core/Registry.h"

void registerRopeComponents(ComponentRegistry& /*registry*/) {}
