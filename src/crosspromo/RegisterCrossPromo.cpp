#include "crosspromo/RegisterCrossPromo.h"

#include "platform/core/Registry.h"

void registerCrossPromoComponents(ComponentRegistry& /*registry*/) {}
