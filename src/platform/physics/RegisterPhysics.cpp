#include "platform/physics/RegisterPhysics.h"

#include "platform/core/Registry.h"

void registerPhysicsComponents(ComponentRegistry& /*registry*/) {}
