/*
 * Turns a JSON controller document into a checked state machine in which references to parameters,
 * clips and states by name have become indexes. `load` reads the file and passes it to `parse`,
 * which fills one controller in a fixed order: parameters, named clips, states, default state,
 * transitions. That order matters, because each step looks names up in the lists that earlier
 * steps filled. Curves point into one binding list that the controller's clips share. A problem is
 * thrown as FieldError, gains the place of each enclosing record on its way out, and leaves `load`
 * as a DataError carrying the path.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "platform/core/DataFile.h"

namespace {

using Channel = AnimatorController::Channel;
using Mode = AnimatorController::Condition::Mode;
// `readState` refuses this name for a state, so a transition's "from" can use it without
// ambiguity.
constexpr const char* anyState = "Any State";

// Reads one record of the controller through the core record reader;
// failures carry `what` (the record's place in the file) in front.
template <class Read>
auto inRecord(const Json& j, const std::string& what, Read read) {
    // `finish` runs inside the try and after `read` has asked for its fields, so whatever it
    // throws gets the same prefix as an error from `read` itself.
    try {
        RecordReader record(j);
        auto result = read(record);
        record.finish();
        return result;
    } catch (const FieldError& error) {
        // Nested calls build up the full place from the inside out: a bad name inside a transition
        // reads "transition 2: condition 0: no parameter 'X'".
        throw FieldError(what + ": " + error.what());
    }
}

const Json& listOf(RecordReader& record, const char* key) {
    // Static because the result is returned by reference and `parse` keeps its address; a local
    // would be gone by then. An absent key thus reads as an empty list, while a value that is not
    // a list throws.
    static const Json empty = Json::array();
    const Json* found = record.take(key);
    if (!found) return empty;
    if (!found->is_array())
        throw FieldError(std::string("'") + key + "': expected a list, got " + describeJson(*found));
    return *found;
}

// One property name may drive several channels ("scale" is x and y).
std::vector<Channel> channelsOf(const std::string& property) {
    static const std::vector<std::pair<std::string, std::vector<Channel>>> table = {
        {"position.x", {Channel::PositionX}},
        {"position.y", {Channel::PositionY}},
        {"position.z", {Channel::PositionZ}},
        {"rotation.x", {Channel::RotationX}},
        {"rotation.y", {Channel::RotationY}},
        {"rotation.z", {Channel::RotationZ}},
        {"rotation", {Channel::RotationZ}},
        {"scale.x", {Channel::ScaleX}},
        {"scale.y", {Channel::ScaleY}},
        {"scale.z", {Channel::ScaleZ}},
        {"scale", {Channel::ScaleX, Channel::ScaleY}},
        {"color.r", {Channel::ColorR}},
        {"color.g", {Channel::ColorG}},
        {"color.b", {Channel::ColorB}},
        {"color.a", {Channel::ColorA}},
        {"alpha", {Channel::ColorA}},
    };
    // Names must match exactly, including case. "scale" leaves z alone, and "rotation" yields the
    // same channel as "rotation.z", which `readCurve` relies on to notice the overlap.
    for (const auto& [name, channels] : table) {
        if (name == property) return channels;
    }
    throw FieldError("unknown property '" + property +
                     "' (position.x|y|z, rotation[.x|y|z], scale[.x|y|z], color.r|g|b|a, alpha)");
}

}  // namespace

// Finds only parameters already stored, so while `parse` is still filling the list a hit means an
// earlier entry. Callers must test for -1 before indexing.
int AnimatorController::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// As with parameters, only states stored so far are found. `readState` uses that to detect
// duplicates, and `readTransition` can see every state because it runs after they are all in.
int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Returns the parameter without storing it; `parse` appends it afterwards, so the duplicate check
// cannot match the parameter being read.
AnimatorController::Parameter AnimatorController::readParameter(RecordReader& p) const {
    Parameter parameter;
    p.require("name", parameter.name);
    std::string type;
    p.require("type", type);
    if (parameterIndex(parameter.name) >= 0) throw FieldError("'" + parameter.name + "' is declared twice");
    if (type == "bool") {
        parameter.type = AnimatorParameterType::Bool;
        // Parameter values of every type are held as floats, so a bool becomes 1 or 0.
        parameter.defaultValue = p.get("default", false) ? 1.0f : 0.0f;
    } else if (type == "float") {
        parameter.type = AnimatorParameterType::Float;
        parameter.defaultValue = p.get("default", 0.0f);
    } else if (type == "int") {
        parameter.type = AnimatorParameterType::Int;
        // The default is read as a float and rounded to a whole number, halves away from zero: 2.5
        // becomes 3 and -2.5 becomes -3.
        parameter.defaultValue = std::round(p.get("default", 0.0f));
    } else if (type == "trigger") {
        parameter.type = AnimatorParameterType::Trigger;
        if (p.has("default")) throw FieldError("a trigger has no default");
        p.take("default");
    } else {
        throw FieldError("'type': expected bool, float, int or trigger, got \"" + type + "\"");
    }
    return parameter;
}

// Returns the index of the path and channel pair, appending it on first use. Two clips that move
// position.y of "Visual" therefore share one index. Bindings are only appended, never reordered,
// so indexes already stored in curves stay valid.
int AnimatorController::bindingFor(const std::string& path, Channel channel) {
    for (size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].path == path && bindings_[i].channel == channel) return static_cast<int>(i);
    }
    bindings_.push_back({path, channel});
    return static_cast<int>(bindings_.size() - 1);
}

// Adds one curve to `clip` for each channel the property drives, and returns the time of the last
// key, from which `readClip` derives the default length.
float AnimatorController::readCurve(Clip& clip, const Json& entry, const std::string& what) {
    return inRecord(entry, what, [&](RecordReader& record) {
        std::string path;
        record.field("path", path);
        std::string property;
        record.require("property", property);
        std::vector<Channel> channels = channelsOf(property);
        // `parseCurve` rejects fields other than "keys" and "tangents", so those two are copied
        // into a fresh object without "path" and "property".
        Json shape = Json::object();
        const Json* keys = record.take("keys");
        // A missing list is passed on as null, which `parseCurve` then refuses because it is not a
        // list.
        shape["keys"] = keys ? *keys : Json();
        if (const Json* tangents = record.take("tangents")) shape["tangents"] = *tangents;
        Curve curve = parseCurve(shape);
        if (curve.length() == 0) throw FieldError("a curve needs at least one key");
        // Checking the first key is enough, since `parseCurve` demands increasing times.
        if (curve[0].time < 0) throw FieldError("key times start at 0 or later");
        for (Channel channel : channels) {
            int binding = bindingFor(path, channel);
            // Comparing bindings rather than property names catches overlaps too: "scale" followed
            // by "scale.x" on the same path throws, because both resolve to the ScaleX binding.
            bool twice = std::any_of(clip.curves.begin(), clip.curves.end(),
                                     [&](const ClipCurve& other) { return other.binding == binding; });
            if (twice) throw FieldError("the clip animates this property twice");
            clip.curves.push_back({binding, curve});
        }
        return curve.duration();
    });
}

// Serves both named clips and clips written inline in a state. The clip is appended only once it
// has been read completely, and the returned index is its place in `clips_`.
int AnimatorController::readClip(const Json& entry, const std::string& clipName, const std::string& what) {
    Clip clip = inRecord(entry, what, [&](RecordReader& record) {
        Clip clip;
        clip.name = clipName;
        record.field("loop", clip.loop);
        const Json& curves = listOf(record, "curves");
        float longest = 0;
        for (size_t i = 0; i < curves.size(); ++i)
            longest = std::max(longest, readCurve(clip, curves[i], "curve " + std::to_string(i)));
        // Without "length" the clip lasts until its latest key: curves ending at 0.3 and 0.5 give
        // 0.5, and a clip without curves gives 0. A given length wins even if it is shorter than
        // the curves.
        clip.length = record.get("length", longest);
        if (clip.length < 0) throw FieldError("'length' must not be negative");
        return clip;
    });
    clips_.push_back(std::move(clip));
    return static_cast<int>(clips_.size() - 1);
}

AnimatorController::State AnimatorController::readState(RecordReader& s, const std::vector<std::string>& clipNames) {
    State state;
    s.require("name", state.name);
    if (state.name == anyState) throw FieldError("'" + state.name + "': the name is reserved");
    if (stateIndex(state.name) >= 0) throw FieldError("'" + state.name + "': declared twice");
    // A string refers to an entry of "clips"; any other value is read as an inline clip, which
    // takes the state's name. Inline clips do not enter `clipNames`, so other states cannot refer
    // to them.
    if (const Json* clip = s.take("clip")) {
        if (clip->is_string()) {
            auto named = std::find(clipNames.begin(), clipNames.end(), clip->get<std::string>());
            if (named == clipNames.end()) throw FieldError("no clip named '" + clip->get<std::string>() + "'");
            // The position in `clipNames` equals the index in `clips_`, because `parse` fills both
            // in step and inline clips are appended only after the named ones.
            state.clip = static_cast<int>(named - clipNames.begin());
        } else {
            state.clip = readClip(*clip, state.name, "clip");
        }
    }
    s.field("speed", state.speed);
    std::string speedParameter;
    s.field("speedParameter", speedParameter);
    // An empty name counts as no speed parameter and leaves the index at -1.
    if (speedParameter.empty()) return state;
    state.speedParameter = parameterIndex(speedParameter);
    // The sign test must come first, since it keeps -1 from being used as an index.
    if (state.speedParameter < 0 ||
        parameters_[static_cast<size_t>(state.speedParameter)].type != AnimatorParameterType::Float)
        throw FieldError("'speedParameter': no float parameter '" + speedParameter + "'");
    return state;
}

// Resolves the parameter first, because its type decides which operators are accepted and how the
// operand is read.
AnimatorController::Condition AnimatorController::readCondition(const Json& entry, const std::string& what) const {
    return inRecord(entry, what, [&](RecordReader& record) {
        std::string parameterName;
        record.require("parameter", parameterName);
        Condition condition;
        condition.parameter = parameterIndex(parameterName);
        if (condition.parameter < 0) throw FieldError("no parameter '" + parameterName + "'");
        AnimatorParameterType type = parameters_[static_cast<size_t>(condition.parameter)].type;
        std::string op;
        const Json* operand = nullptr;
        // Takes all four operators, not just the first one found, so that a condition giving both
        // "greater" and "less" is refused instead of losing one of them.
        for (const char* name : {"equals", "notEquals", "greater", "less"}) {
            const Json* found = record.take(name);
            if (!found) continue;
            if (operand) throw FieldError("one operator per condition");
            op = name;
            operand = found;
        }
        // Dereferences `operand`, so it may be called only where the case has already established
        // that an operator was given. A bad number is reported with the operator's name in front.
        auto threshold = [&] {
            try {
                return readNumber(*operand);
            } catch (const FieldError& error) {
                throw FieldError("'" + op + "': " + error.what());
            }
        };
        switch (type) {
            case AnimatorParameterType::Trigger:
                if (!op.empty()) throw FieldError("a trigger takes no operator");
                condition.mode = Mode::Trigger;
                break;
            case AnimatorParameterType::Bool:
                if (op.empty()) {
                    condition.mode = Mode::If;
                } else if (op == "equals" && operand->is_boolean()) {
                    // "equals": false becomes IfNot, so a bool needs no threshold. "notEquals" is
                    // refused for bools, as is an operand that is not a boolean.
                    condition.mode = operand->get<bool>() ? Mode::If : Mode::IfNot;
                } else {
                    throw FieldError("a bool takes 'equals': true or false");
                }
                break;
            case AnimatorParameterType::Float:
                // This also refuses a missing operator, which guarantees an operand for
                // `threshold`.
                if (op != "greater" && op != "less") throw FieldError("a float takes 'greater' or 'less'");
                condition.mode = op == "greater" ? Mode::Greater : Mode::Less;
                condition.threshold = threshold();
                break;
            case AnimatorParameterType::Int:
                if (op.empty()) throw FieldError("an int takes equals, notEquals, greater or less");
                // Only the four names from the loop can reach this point, so the last branch is
                // "notEquals".
                condition.mode = op == "greater"  ? Mode::Greater
                                 : op == "less"   ? Mode::Less
                                 : op == "equals" ? Mode::Equals
                                                  : Mode::NotEquals;
                condition.threshold = threshold();
                break;
        }
        return condition;
    });
}

AnimatorController::Transition AnimatorController::readTransition(RecordReader& t) const {
    Transition transition;
    std::string from;
    std::string to;
    t.require("from", from);
    t.require("to", to);
    // For "Any State" the index keeps its initial -1. The same name fails as a target, because no
    // state can carry it.
    if (from != anyState) {
        transition.from = stateIndex(from);
        if (transition.from < 0) throw FieldError("'from': no state named '" + from + "'");
    }
    transition.to = stateIndex(to);
    if (transition.to < 0) throw FieldError("'to': no state named '" + to + "'");
    // Whether there is an exit time comes from the reader's return value, not from the number, so
    // 0 is not used as a marker for "none".
    transition.hasExitTime = t.field("exitTime", transition.exitTime);
    // A negative duration is raised to 0, whereas a negative clip length throws.
    transition.duration = std::max(0.0f, t.get("duration", 0.0f));
    t.field("canTransitionToSelf", transition.canTransitionToSelf);
    const Json& conditions = listOf(t, "conditions");
    for (size_t k = 0; k < conditions.size(); ++k)
        transition.conditions.push_back(readCondition(conditions[k], "condition " + std::to_string(k)));
    if (transition.conditions.empty() && !transition.hasExitTime)
        throw FieldError("needs conditions, an exit time, or both");
    return transition;
}

// Builds the controller through a mutable reference and hands it out as const, so callers see it
// only once every check has passed.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const Json& document, const std::string& name) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorController& c = *controller;
    c.name_ = name;
    const Json* parameters = nullptr;
    const Json* clips = nullptr;
    const Json* states = nullptr;
    const Json* transitions = nullptr;
    std::string defaultState;
    // Collects only pointers into `document`, which outlives them, so the entries can be read
    // below in dependency order whatever their order in the file. `clips` stays null when absent.
    inRecord(document, "controller", [&](RecordReader& record) {
        parameters = &listOf(record, "parameters");
        clips = record.take("clips");
        states = &listOf(record, "states");
        record.field("defaultState", defaultState);
        transitions = &listOf(record, "transitions");
        // `inRecord` stores the result of its callback, so the callback has to return some value;
        // this one is ignored.
        return 0;
    });

    for (size_t i = 0; i < parameters->size(); ++i) {
        Parameter parameter = inRecord((*parameters)[i], "parameter " + std::to_string(i),
                                       [&](RecordReader& record) { return c.readParameter(record); });
        c.parameters_.push_back(std::move(parameter));
    }

    std::vector<std::string> clipNames;
    if (clips) {
        if (!clips->is_object()) throw FieldError("'clips': expected an object of named clips");
        for (const auto& [clipName, clip] : clips->items()) {
            c.readClip(clip, clipName, "clip '" + clipName + "'");
            // Must follow each `readClip` directly, since `readState` uses positions in this list
            // as clip indexes.
            clipNames.push_back(clipName);
        }
    }

    // Also ensures that the initial default state, index 0, exists.
    if (states->empty()) throw FieldError("controller: needs at least one state");
    for (size_t i = 0; i < states->size(); ++i) {
        State state = inRecord((*states)[i], "state " + std::to_string(i),
                               [&](RecordReader& record) { return c.readState(record, clipNames); });
        c.states_.push_back(std::move(state));
    }

    // Resolved after all states are stored, so it may name any of them. If it is absent or empty,
    // the first state remains the default.
    if (!defaultState.empty()) {
        c.defaultState_ = c.stateIndex(defaultState);
        if (c.defaultState_ < 0) throw FieldError("'defaultState': no state named '" + defaultState + "'");
    }

    for (size_t i = 0; i < transitions->size(); ++i) {
        Transition transition = inRecord((*transitions)[i], "transition " + std::to_string(i),
                                         [&](RecordReader& record) { return c.readTransition(record); });
        c.transitions_.push_back(std::move(transition));
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& path) {
    // Stays outside the try, so errors from reading the file pass through unchanged and only
    // FieldErrors from `parse` are given the path.
    Json document = readDataFile(path);
    try {
        // The controller is named after the file without folder or extension:
        // "assets/animations/hero.json" gives "hero".
        return parse(document, std::filesystem::path(path).stem().string());
    } catch (const FieldError& error) {
        throw DataError({path}, error.what());
    }
}

AnimatorControllerAsset FieldCodec<AnimatorControllerAsset>::read(const Json& v, FieldContext& context) {
    // Null is a valid value and yields an empty pointer, so users of the field must allow for
    // having no controller.
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected an animation controller path, got " + describeJson(v));
    try {
        return AnimatorController::load(context.assetPath(v.get<std::string>()));
    } catch (const DataError& error) {
        // The scene's reader adds the scene file, object and field in front.
        throw FieldError(error.what());
    }
}

// Writes the name only, never the states or clips, and null for an empty pointer.
void dumpValue(const AnimatorControllerAsset& controller, Json& out) {
    if (controller) out = controller->name();
    else out = nullptr;
}
