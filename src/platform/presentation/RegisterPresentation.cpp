#include "platform/presentation/RegisterPresentation.h"

#include "platform/core/Registry.h"

void registerPresentationComponents(ComponentRegistry& /*registry*/) {}
