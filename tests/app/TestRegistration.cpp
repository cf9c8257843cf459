// The whole game's tests register every type, as the game does.
#include "TestContext.h"
#include "app/lib/Registration.h"

void registerTestComponents() { registerAllComponents(); }
