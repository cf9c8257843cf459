// The ranges every value must lie in before it reaches Box2D. Box2D asserts
// (and so ends the process) on values outside them, or slows to a crawl;
// no stage comes anywhere near them. docs/limits.md lists them.
#pragma once

#include <cmath>
#include <sstream>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace PhysicsLimits {
constexpr float maxCoordinate = 1e7f;  // world units, positions and anchors
constexpr float maxExtent = 1e5f;      // world units, collider outlines and radii in their body's frame
constexpr float maxRotation = 1e9f;    // degrees
constexpr float maxMass = 1e6f;
constexpr float maxDrag = 1e6f;
constexpr float maxGravityScale = 1e4f;
constexpr float maxMaterial = 1e6f;      // density, friction, bounciness
constexpr float maxSpeed = 1e6f;         // world units per second
constexpr float maxAngularSpeed = 1e9f;  // degrees per second
constexpr float maxForce = 1e12f;
constexpr float maxGravity = 1e4f;          // world units per second squared, each axis
constexpr float minFixedDeltaTime = 1e-3f;  // seconds
constexpr float maxFixedDeltaTime = 1.0f;
constexpr int maxIterations = 100;  // solver iterations per step

inline std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

inline bool within(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

// Throws a configuration error naming `where` (the component and object) and the field.
inline void require(float value, float low, float high, const std::string& where, const char* field) {
    if (within(value, low, high)) return;
    throw ConfigurationError(where + ": '" + field + "' is " + number(value) + "; expected " + number(low) + " to " +
                             number(high));
}

inline void requireVector(Vector2 value, float limit, const std::string& where, const char* field) {
    if (within(value.x, -limit, limit) && within(value.y, -limit, limit)) return;
    throw ConfigurationError(where + ": '" + field + "' is [" + number(value.x) + ", " + number(value.y) +
                             "]; expected each within " + number(-limit) + " to " + number(limit));
}

inline bool fits(Vector2 value, float limit) {
    return within(value.x, -limit, limit) && within(value.y, -limit, limit);
}
}  // namespace PhysicsLimits
