#include "platform/services/RegisterServices.h"

#include "platform/core/Registry.h"

void registerServicesComponents(ComponentRegistry& /*registry*/) {}
