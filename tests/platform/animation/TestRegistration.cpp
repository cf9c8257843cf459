// These tests link the ground and this layer alone, and register this
// layer's types.
#include "TestContext.h"
#include "platform/animation/RegisterAnimation.h"
#include "platform/core/Registry.h"

void registerTestComponents() { registerAnimationComponents(ComponentRegistry::instance()); }
