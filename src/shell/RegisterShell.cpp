#include "shell/RegisterShell.h"

#include "platform/core/Registry.h"

void registerShellComponents(ComponentRegistry& /*registry*/) {}
