// The ground's tests: the ground has no component types of its own to
// register (Transform is known from the start), and nothing above it is linked.
#include "TestContext.h"

void registerTestComponents() {}
