/*
 * Stores, edits and evaluates key-frame curves and reads them from JSON. Keys are kept in strictly
 * increasing time, because `Evaluate` finds its segment by binary search and divides by the
 * segment's span. `setKeys` establishes that order, and `AddKey`, on which `MoveKey` builds,
 * preserves it. Tangents are stored slopes that `SmoothTangents` and `MakeLinear` compute from
 * neighbouring keys; adding, moving or removing a key does not refresh those around it.
 * `parseCurve` therefore places all keys first and then fills in tangents for those that gave
 * none.
 */
#include "platform/animation/Curve.h"

#include "platform/core/DataFile.h"

#include <algorithm>
#include <cmath>

namespace {

bool earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Value change per unit of time; keys at the same time, or in reverse order, give 0 instead of a
// division by zero.
float slope(const Keyframe& from, const Keyframe& to) {
    float dt = to.time - from.time;
    return dt > 0 ? (to.value - from.value) / dt : 0.0f;
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void Curve::setKeys(std::vector<Keyframe> keys) {
    // The sort must be stable: `unique` keeps the first of each run of equal times, which is then
    // the one given first. Keys (1, 5), (0, 0), (1, 7) become (0, 0), (1, 5).
    std::stable_sort(keys.begin(), keys.end(), earlier);
    keys.erase(
        std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
        keys.end());
    keys_ = std::move(keys);
}

// From (0, 0) to (2, 6) both keys get tangents of 3. If the two times are equal, only the start
// key survives and its tangents are 0.
Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    Curve curve({{timeStart, valueStart}, {timeEnd, valueEnd}});
    curve.MakeLinear();
    return curve;
}

// The two-value keys have zero tangents, so the segment between equal values stays level.
Curve Curve::Constant(float timeStart, float timeEnd, float value) {
    return Curve({{timeStart, value}, {timeEnd, value}});
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    // These two clamps also leave `time` strictly between the first and last key, so the search
    // below finds a key that has a predecessor. A single key is answered here.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; the segment is [next - 1, next].
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    // Tangents are slopes per unit of time, while the segment runs from 0 to 1, so they are scaled
    // by the span. Between (0, 0) and (2, 6) with tangents 3, both become 6, and time 1 is
    // position 0.5, giving 3.
    return Mathf::Hermite(a.value, span * a.outTangent, b.value, span * b.inTangent, (time - a.time) / span);
}

int Curve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int Curve::AddKey(const Keyframe& key) {
    // Finds the first key that is not earlier, so a key at the same time can only be this one.
    // Inserting here keeps the order and shifts the index of each later key by one.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, earlier);
    if (at != keys_.end() && at->time == key.time) return -1;
    auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int Curve::MoveKey(int index, const Keyframe& key) {
    // `at` throws on a bad index before anything has changed. The old key is removed first so that
    // the new one may keep its time; if the new time is taken, the old key goes back into its own,
    // still free, place.
    Keyframe old = keys_.at(static_cast<size_t>(index));
    keys_.erase(keys_.begin() + index);
    int placed = AddKey(key);
    if (placed < 0) AddKey(old);
    return placed;
}

// Ignores an index out of range, unlike `MoveKey`, which throws.
void Curve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void Curve::SmoothTangents(int index, float weight) {
    // A lone key has no neighbour to take a slope from, so its tangents stay as they are.
    if (index < 0 || index >= length() || keys_.size() < 2) return;
    auto i = static_cast<size_t>(index);
    Keyframe& key = keys_[i];
    float tangent;
    if (i == 0) {
        tangent = slope(key, keys_[1]);
    } else if (i + 1 == keys_.size()) {
        tangent = slope(keys_[i - 1], key);
    } else {
        float left = slope(keys_[i - 1], key);
        float right = slope(key, keys_[i + 1]);
        // The two factors add up to 1. With slopes 2 on the left and 4 on the right, weight 0
        // gives 3, -1 gives 2 and +1 gives 4.
        tangent = (1 - weight) * 0.5f * left + (1 + weight) * 0.5f * right;
    }
    key.inTangent = tangent;
    key.outTangent = tangent;
}

// An inner key may get two different tangents: for (0, 0), (1, 2), (2, 2) the middle one arrives
// with 2 and leaves with 0. The outer sides of the end keys copy their only slope, and a lone key
// gets 0.
void Curve::MakeLinear() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].inTangent = i > 0 ? slope(keys_[i - 1], keys_[i]) : (keys_.size() > 1 ? slope(keys_[0], keys_[1]) : 0);
        keys_[i].outTangent =
            i + 1 < keys_.size() ? slope(keys_[i], keys_[i + 1]) : (i > 0 ? slope(keys_[i - 1], keys_[i]) : 0);
    }
}

namespace {

struct ParsedKey {
    Keyframe key;
    // Needed because tangents of 0 may be given on purpose and must not be replaced with computed
    // ones.
    bool hasTangents = false;
};

ParsedKey parseKey(const Json& v) {
    ParsedKey parsed;
    if (v.is_array()) {
        // Three numbers are refused, as in the object form, where one tangent without the other
        // also throws.
        if (v.size() != 2 && v.size() != 4)
            throw FieldError("a key is [time, value] or [time, value, inTangent, outTangent]");
        for (const auto& n : v) {
            if (!n.is_number()) throw FieldError("key values must be numbers, got " + describeJson(n));
        }
        parsed.key = Keyframe(v[0].get<float>(), v[1].get<float>());
        if (v.size() == 4) {
            parsed.key.inTangent = v[2].get<float>();
            parsed.key.outTangent = v[3].get<float>();
            parsed.hasTangents = true;
        }
        return parsed;
    }
    if (!v.is_object()) throw FieldError("expected a key, got " + describeJson(v));
    // Returns whether the field is present and leaves `out` untouched if it is not; a missing
    // required field or a value that is not a number throws.
    auto number = [&](const char* name, bool required, float& out) {
        auto found = v.find(name);
        if (found == v.end()) {
            if (required) throw FieldError(std::string("a key needs '") + name + "'");
            return false;
        }
        if (!found->is_number())
            throw FieldError(std::string("'") + name + "': expected a number, got " + describeJson(*found));
        out = found->get<float>();
        return true;
    };
    for (const auto& [name, unused] : v.items()) {
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
            throw FieldError("unknown key field '" + name + "'");
    }
    number("time", true, parsed.key.time);
    number("value", true, parsed.key.value);
    bool in = number("inTangent", false, parsed.key.inTangent);
    bool out = number("outTangent", false, parsed.key.outTangent);
    if (in != out) throw FieldError("a key gives both tangents or neither");
    parsed.hasTangents = in;
    return parsed;
}

}  // namespace

Curve parseCurve(const Json& value) {
    // A bare list is treated like an object that gives only "keys", so both forms share the code
    // below, with smooth tangents as the default.
    const Json* keyList = &value;
    std::string tangents = "smooth";
    if (value.is_object()) {
        for (const auto& [name, unused] : value.items()) {
            if (name != "keys" && name != "tangents") throw FieldError("unknown curve field '" + name + "'");
        }
        auto keys = value.find("keys");
        if (keys == value.end()) throw FieldError("a curve needs 'keys'");
        keyList = &*keys;
        if (auto mode = value.find("tangents"); mode != value.end()) {
            if (!mode->is_string()) throw FieldError("'tangents': expected smooth, linear or flat");
            tangents = mode->get<std::string>();
            if (tangents != "smooth" && tangents != "linear" && tangents != "flat")
                throw FieldError("'tangents': expected smooth, linear or flat, got \"" + tangents + "\"");
        }
    }
    if (!keyList->is_array()) throw FieldError("expected a curve (a list of keys), got " + describeJson(*keyList));

    std::vector<ParsedKey> parsed;
    for (size_t i = 0; i < keyList->size(); ++i) {
        try {
            parsed.push_back(parseKey((*keyList)[i]));
        } catch (const FieldError& error) {
            throw FieldError("key " + std::to_string(i) + ": " + error.what());
        }
        // Stricter than `setKeys`, which would sort and drop. Since nothing moves or disappears,
        // key `i` of the curve is still `parsed[i]` in the loop below.
        if (i > 0 && parsed[i].key.time <= parsed[i - 1].key.time)
            throw FieldError("key " + std::to_string(i) + ": times must increase");
    }

    std::vector<Keyframe> keys;
    for (const auto& p : parsed) keys.push_back(p.key);
    Curve curve(std::move(keys));
    // `MakeLinear` overwrites every tangent, including those given explicitly, so it works on a
    // copy from which only the keys without tangents are taken.
    Curve linear = curve;
    linear.MakeLinear();
    for (int i = 0; i < curve.length(); ++i) {
        if (parsed[static_cast<size_t>(i)].hasTangents) continue;
        if (tangents == "smooth") {
            curve.SmoothTangents(i, 0);  // reads only neighbouring values, so order does not matter
            continue;
        }
        // For "flat", the key is rebuilt from time and value alone, which sets both tangents to 0.
        Keyframe key = tangents == "linear" ? linear[i] : Keyframe(curve[i].time, curve[i].value);
        // The time is unchanged, so the key returns to index `i` and the loop stays aligned with
        // `parsed`.
        curve.MoveKey(i, key);
    }
    return curve;
}
