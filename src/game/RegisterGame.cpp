#include "game/RegisterGame.h"

#include "platform/core/Registry.h"

void registerGameComponents(ComponentRegistry& /*registry*/) {}
