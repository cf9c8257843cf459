// These tests link the ground and this layer alone, and register this
// layer's types.
#include "TestContext.h"
#include "platform/presentation/RegisterPresentation.h"
#include "platform/core/Registry.h"

void registerTestComponents() { registerPresentationComponents(ComponentRegistry::instance()); }
