// These tests link the ground and this layer alone, and register this
// layer's types.
#include "TestContext.h"
#include "platform/core/Registry.h"
#include "platform/physics/RegisterPhysics.h"

void registerTestComponents() { registerPhysicsComponents(ComponentRegistry::instance()); }
