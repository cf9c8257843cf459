// The stages were first numbered in the order they were made (1 to 33);
// the pack of forty runs in teaching order. A store written under the
// first numbering has its stage keys moved once, so a player keeps every
// stage won, its stars and its hints.
#pragma once

#include <array>

namespace Tarnel::StageOrder {

// The numbering the game writes, kept under ProgressKeys::order.
inline constexpr int current = 2;

// Where each stage of the first numbering went (index 0 is stage 1); 0 for
// the ones the pack left out.
extern const std::array<int, 33> firstToCurrent;

// The stage a first-numbering stage became; 0 if it was left out or is out of range.
int fromFirst(int stage);

// Moves the stored progress to the current numbering if it was written
// under the first one, and marks the store as current either way.
void settleStore();

}  // namespace Tarnel::StageOrder
