// Every key the player's progress is stored under, in one place.
#pragma once

#include <string>

namespace Tarnel::ProgressKeys {
inline constexpr const char* next = "LastLevel";          // the stage to play next
inline constexpr const char* furthest = "FurthestLevel";  // the furthest stage reached
inline constexpr const char* order = "StageOrder";        // which numbering the keys below use
inline std::string stars(int stage) { return "Stars" + std::to_string(stage); }
inline std::string hint(int stage) { return "Hint" + std::to_string(stage); }
}  // namespace Tarnel::ProgressKeys
