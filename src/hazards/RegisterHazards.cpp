#include "hazards/RegisterHazards.h"

#include "platform/core/Registry.h"

void registerHazardsComponents(ComponentRegistry& /*registry*/) {}
