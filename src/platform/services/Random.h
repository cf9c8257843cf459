// A seedable uniform random integer, one generator per engine.
#pragma once

#include <cstdint>

namespace Random {
void InitState(uint32_t seed);
// Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
}  // namespace Random
