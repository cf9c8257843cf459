// Frame time as gameplay code reads it.
#pragma once

#include <cstdint>

namespace Time {
float deltaTime();       // this frame's dt; fixedDeltaTime inside physics steps
float fixedDeltaTime();  // physics step, 0.02 s unless the project settings say otherwise
float time();            // sum of frame times since the engine started
uint64_t frameCount();
}  // namespace Time
