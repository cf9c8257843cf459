/*
 * Forwards gameplay's time queries to the current engine, which holds the values; nothing is
 * stored here.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace Time {
float deltaTime() { return Engine::current().deltaTime(); }
float fixedDeltaTime() { return Engine::current().fixedDeltaTime(); }
float time() { return Engine::current().time(); }
uint64_t frameCount() { return Engine::current().frame(); }
}  // namespace Time
