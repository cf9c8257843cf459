// These tests link the ground and this layer alone, and register this
// layer's types.
#include "TestContext.h"
#include "platform/core/Registry.h"
#include "platform/presentation/RegisterPresentation.h"

void registerTestComponents() { registerPresentationComponents(ComponentRegistry::instance()); }
