// Closeness tests shared by gameplay code. Every bound is inclusive, so a
// negative tolerance makes every form false.
#pragma once

#include "platform/core/Math.h"

namespace Tarnel {

class Utilities {
public:
    Utilities() = delete;

    static bool CloseEnought(float a, float b, float delta);
    static bool CloseEnought(int a, int b, int delta);
    // Distance in the plane.
    static bool CloseEnought(Vector2 a, Vector2 b, float delta);
    // Distance in space, z included.
    static bool CloseEnought(Vector3 a, Vector3 b, float delta);
};

}  // namespace Tarnel
