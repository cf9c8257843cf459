// One-dimensional key-frame curve: cubic Hermite segments between keys,
// clamped to the first and last key outside their time range.
//
// Scene files (and animation clips) write a curve as a list of keys, each
// [time, value] or [time, value, inTangent, outTangent]; keys without
// tangents get smoothed ones. The object form chooses the tangents of such
// keys: {"keys": [[0, 0], [1, 2]], "tangents": "smooth" | "linear" | "flat"}.
#pragma once

#include <vector>

#include "platform/core/FieldCodec.h"

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per second)
    float outTangent = 0;  // slope leaving the key; an infinite one holds the value (a step)

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class Curve {
public:
    Curve() = default;
    // Keys are sorted by time; a key whose time repeats an earlier one is dropped.
    explicit Curve(std::vector<Keyframe> keys);

    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve Constant(float timeStart, float timeEnd, float value);

    // Value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    // Inserts a key with flat tangents; returns its index, or -1 when a key
    // already sits at that time.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Replaces key `index` (which may move in time order); returns its new index,
    // or -1 when another key already sits at the new time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    // Gives key `index` one tangent for both sides, from the slopes towards its
    // neighbours: weight 0 averages them evenly, -1 takes the left slope only,
    // +1 the right one. The first and last key take the slope to their one
    // neighbour. At unit key spacing and weight 0 this is Catmull-Rom:
    // (v[i+1] - v[i-1]) / 2.
    void SmoothTangents(int index, float weight);
    // Both tangents of every key as the straight slope to each neighbour.
    void MakeLinear();

    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }
    // Time of the last key (0 without keys).
    float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

// Reads the scene-file forms described at the top of this file.
Curve parseCurve(const Json& value);

template <>
struct FieldCodec<Curve> {
    static const char* kind() { return "curve"; }
    static Curve read(const Json& v, FieldContext&) { return parseCurve(v); }
};
