/*
 * Compares numbers by range and vectors by the length of their difference.
 */
#include "game/Utilities.h"

namespace Tarnel {

bool Utilities::CloseEnought(float a, float b, float delta) { return b - delta <= a && a <= b + delta; }

bool Utilities::CloseEnought(int a, int b, int delta) {
    // In 64 bits so that b +/- delta cannot overflow.
    long long low = static_cast<long long>(b) - delta;
    // For b = 2147483647 and delta 1 this is 2147483648, which a 32-bit int cannot hold.
    long long high = static_cast<long long>(b) + delta;
    return low <= a && a <= high;
}

// An offset of (3, 4) has length 5, so it fails at delta 4.
bool Utilities::CloseEnought(Vector2 a, Vector2 b, float delta) { return (a - b).magnitude() <= delta; }

bool Utilities::CloseEnought(Vector3 a, Vector3 b, float delta) { return (a - b).magnitude() <= delta; }

}  // namespace Tarnel
