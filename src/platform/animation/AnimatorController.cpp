#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "platform/animation/Animator.h"

namespace {

using Channel = AnimatorController::Channel;
using Mode = AnimatorController::Condition::Mode;
constexpr const char* anyState = "Any State";

void onlyKeys(const Json& object, std::initializer_list<const char*> allowed, const std::string& what) {
    if (!object.is_object()) throw FieldError(what + ": expected an object, got " + describeJson(object));
    for (const auto& entry : object.items()) {
        const std::string& key = entry.key();  // a plain name: clang 14 cannot capture a structured binding
        bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* name) { return key == name; });
        if (!known) throw FieldError(what + ": unknown field '" + key + "'");
    }
}

std::string text(const Json& object, const char* key, const std::string& what, bool required = true) {
    auto found = object.find(key);
    if (found == object.end()) {
        if (required) throw FieldError(what + ": needs '" + key + "'");
        return {};
    }
    if (!found->is_string()) throw FieldError(what + ": '" + key + "': expected a string, got " + describeJson(*found));
    return found->get<std::string>();
}

float number(const Json& object, const char* key, const std::string& what, float fallback) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_number()) throw FieldError(what + ": '" + key + "': expected a number, got " + describeJson(*found));
    return found->get<float>();
}

bool flag(const Json& object, const char* key, const std::string& what, bool fallback) {
    auto found = object.find(key);
    if (found == object.end()) return fallback;
    if (!found->is_boolean()) throw FieldError(what + ": '" + key + "': expected a bool, got " + describeJson(*found));
    return found->get<bool>();
}

const Json& list(const Json& object, const char* key, const std::string& what) {
    static const Json empty = Json::array();
    auto found = object.find(key);
    if (found == object.end()) return empty;
    if (!found->is_array()) throw FieldError(what + ": '" + key + "': expected a list, got " + describeJson(*found));
    return *found;
}

// One property name may drive several channels ("scale" is x and y).
std::vector<Channel> channelsOf(const std::string& property) {
    static const std::vector<std::pair<std::string, std::vector<Channel>>> table = {
        {"position.x", {Channel::PositionX}}, {"position.y", {Channel::PositionY}}, {"position.z", {Channel::PositionZ}},
        {"rotation.x", {Channel::RotationX}}, {"rotation.y", {Channel::RotationY}}, {"rotation.z", {Channel::RotationZ}},
        {"rotation", {Channel::RotationZ}},   {"scale.x", {Channel::ScaleX}},       {"scale.y", {Channel::ScaleY}},
        {"scale.z", {Channel::ScaleZ}},       {"scale", {Channel::ScaleX, Channel::ScaleY}},
        {"color.r", {Channel::ColorR}},       {"color.g", {Channel::ColorG}},       {"color.b", {Channel::ColorB}},
        {"color.a", {Channel::ColorA}},       {"alpha", {Channel::ColorA}},
    };
    for (const auto& [name, channels] : table) {
        if (name == property) return channels;
    }
    throw FieldError("unknown property '" + property +
                     "' (position.x|y|z, rotation[.x|y|z], scale[.x|y|z], color.r|g|b|a, alpha)");
}

}  // namespace

int AnimatorController::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::parse(const Json& document, const std::string& name) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorController& c = *controller;
    c.name_ = name;
    onlyKeys(document, {"parameters", "clips", "states", "defaultState", "transitions"}, "controller");

    const Json& parameters = list(document, "parameters", "controller");
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string what = "parameter " + std::to_string(i);
        const Json& p = parameters[i];
        onlyKeys(p, {"name", "type", "default"}, what);
        Parameter parameter;
        parameter.name = text(p, "name", what);
        std::string type = text(p, "type", what);
        if (c.parameterIndex(parameter.name) >= 0) throw FieldError(what + ": '" + parameter.name + "' is declared twice");
        if (type == "bool") {
            parameter.type = AnimatorParameterType::Bool;
            parameter.defaultValue = flag(p, "default", what, false) ? 1.0f : 0.0f;
        } else if (type == "float") {
            parameter.type = AnimatorParameterType::Float;
            parameter.defaultValue = number(p, "default", what, 0);
        } else if (type == "int") {
            parameter.type = AnimatorParameterType::Int;
            parameter.defaultValue = std::round(number(p, "default", what, 0));
        } else if (type == "trigger") {
            parameter.type = AnimatorParameterType::Trigger;
            if (p.contains("default")) throw FieldError(what + ": a trigger has no default");
        } else {
            throw FieldError(what + ": 'type': expected bool, float, int or trigger, got \"" + type + "\"");
        }
        c.parameters_.push_back(std::move(parameter));
    }

    auto bindingFor = [&](const std::string& path, Channel channel) {
        for (size_t i = 0; i < c.bindings_.size(); ++i) {
            if (c.bindings_[i].path == path && c.bindings_[i].channel == channel) return static_cast<int>(i);
        }
        c.bindings_.push_back({path, channel});
        return static_cast<int>(c.bindings_.size() - 1);
    };
    auto readClip = [&](const Json& j, const std::string& clipName, const std::string& what) {
        onlyKeys(j, {"loop", "length", "curves"}, what);
        Clip clip;
        clip.name = clipName;
        clip.loop = flag(j, "loop", what, false);
        const Json& curves = list(j, "curves", what);
        float longest = 0;
        for (size_t i = 0; i < curves.size(); ++i) {
            std::string curveWhat = what + ": curve " + std::to_string(i);
            const Json& entry = curves[i];
            onlyKeys(entry, {"path", "property", "keys", "tangents"}, curveWhat);
            std::string path = text(entry, "path", curveWhat, false);
            std::vector<Channel> channels;
            Curve curve;
            try {
                channels = channelsOf(text(entry, "property", curveWhat));
                Json shape = Json::object();
                shape["keys"] = entry.contains("keys") ? entry["keys"] : Json();
                if (entry.contains("tangents")) shape["tangents"] = entry["tangents"];
                curve = parseCurve(shape);
            } catch (const FieldError& error) {
                throw FieldError(curveWhat + ": " + error.what());
            }
            if (curve.length() == 0) throw FieldError(curveWhat + ": a curve needs at least one key");
            if (curve[0].time < 0) throw FieldError(curveWhat + ": key times start at 0 or later");
            longest = std::max(longest, curve.duration());
            for (Channel channel : channels) {
                int binding = bindingFor(path, channel);
                bool twice = std::any_of(clip.curves.begin(), clip.curves.end(),
                                         [&](const ClipCurve& other) { return other.binding == binding; });
                if (twice) throw FieldError(curveWhat + ": the clip animates this property twice");
                clip.curves.push_back({binding, curve});
            }
        }
        clip.length = number(j, "length", what, longest);
        if (clip.length < 0) throw FieldError(what + ": 'length' must not be negative");
        c.clips_.push_back(std::move(clip));
        return static_cast<int>(c.clips_.size() - 1);
    };

    std::vector<std::string> clipNames;
    if (auto clips = document.find("clips"); clips != document.end()) {
        if (!clips->is_object()) throw FieldError("'clips': expected an object of named clips");
        for (const auto& [clipName, clip] : clips->items()) {
            readClip(clip, clipName, "clip '" + clipName + "'");
            clipNames.push_back(clipName);
        }
    }

    const Json& states = list(document, "states", "controller");
    if (states.empty()) throw FieldError("controller: needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        std::string what = "state " + std::to_string(i);
        const Json& s = states[i];
        onlyKeys(s, {"name", "clip", "speed", "speedParameter"}, what);
        State state;
        state.name = text(s, "name", what);
        what = "state '" + state.name + "'";
        if (state.name == anyState) throw FieldError(what + ": the name is reserved");
        if (c.stateIndex(state.name) >= 0) throw FieldError(what + ": declared twice");
        if (auto clip = s.find("clip"); clip != s.end()) {
            if (clip->is_string()) {
                auto named = std::find(clipNames.begin(), clipNames.end(), clip->get<std::string>());
                if (named == clipNames.end()) throw FieldError(what + ": no clip named '" + clip->get<std::string>() + "'");
                state.clip = static_cast<int>(named - clipNames.begin());
            } else {
                state.clip = readClip(*clip, state.name, what + ": clip");
            }
        }
        state.speed = number(s, "speed", what, 1);
        std::string speedParameter = text(s, "speedParameter", what, false);
        if (!speedParameter.empty()) {
            state.speedParameter = c.parameterIndex(speedParameter);
            if (state.speedParameter < 0 ||
                c.parameters_[static_cast<size_t>(state.speedParameter)].type != AnimatorParameterType::Float)
                throw FieldError(what + ": 'speedParameter': no float parameter '" + speedParameter + "'");
        }
        c.states_.push_back(std::move(state));
    }

    std::string defaultState = text(document, "defaultState", "controller", false);
    if (!defaultState.empty()) {
        c.defaultState_ = c.stateIndex(defaultState);
        if (c.defaultState_ < 0) throw FieldError("'defaultState': no state named '" + defaultState + "'");
    }

    const Json& transitions = list(document, "transitions", "controller");
    for (size_t i = 0; i < transitions.size(); ++i) {
        std::string what = "transition " + std::to_string(i);
        const Json& t = transitions[i];
        onlyKeys(t, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, what);
        Transition transition;
        std::string from = text(t, "from", what);
        std::string to = text(t, "to", what);
        if (from != anyState) {
            transition.from = c.stateIndex(from);
            if (transition.from < 0) throw FieldError(what + ": 'from': no state named '" + from + "'");
        }
        transition.to = c.stateIndex(to);
        if (transition.to < 0) throw FieldError(what + ": 'to': no state named '" + to + "'");
        transition.hasExitTime = t.contains("exitTime");
        transition.exitTime = number(t, "exitTime", what, 0);
        transition.duration = std::max(0.0f, number(t, "duration", what, 0));
        transition.canTransitionToSelf = flag(t, "canTransitionToSelf", what, false);

        const Json& conditions = list(t, "conditions", what);
        for (size_t k = 0; k < conditions.size(); ++k) {
            std::string conditionWhat = what + ": condition " + std::to_string(k);
            const Json& j = conditions[k];
            onlyKeys(j, {"parameter", "equals", "notEquals", "greater", "less"}, conditionWhat);
            std::string parameterName = text(j, "parameter", conditionWhat);
            Condition condition;
            condition.parameter = c.parameterIndex(parameterName);
            if (condition.parameter < 0) throw FieldError(conditionWhat + ": no parameter '" + parameterName + "'");
            AnimatorParameterType type = c.parameters_[static_cast<size_t>(condition.parameter)].type;
            std::vector<std::string> operators;
            for (const char* op : {"equals", "notEquals", "greater", "less"}) {
                if (j.contains(op)) operators.emplace_back(op);
            }
            if (operators.size() > 1) throw FieldError(conditionWhat + ": one operator per condition");
            std::string op = operators.empty() ? "" : operators.front();
            auto threshold = [&] {
                if (!j[op].is_number())
                    throw FieldError(conditionWhat + ": '" + op + "': expected a number, got " + describeJson(j[op]));
                return j[op].get<float>();
            };
            switch (type) {
            case AnimatorParameterType::Trigger:
                if (!op.empty()) throw FieldError(conditionWhat + ": a trigger takes no operator");
                condition.mode = Mode::Trigger;
                break;
            case AnimatorParameterType::Bool:
                if (op.empty()) {
                    condition.mode = Mode::If;
                } else if (op == "equals" && j[op].is_boolean()) {
                    condition.mode = j[op].get<bool>() ? Mode::If : Mode::IfNot;
                } else {
                    throw FieldError(conditionWhat + ": a bool takes 'equals': true or false");
                }
                break;
            case AnimatorParameterType::Float:
                if (op != "greater" && op != "less") throw FieldError(conditionWhat + ": a float takes 'greater' or 'less'");
                condition.mode = op == "greater" ? Mode::Greater : Mode::Less;
                condition.threshold = threshold();
                break;
            case AnimatorParameterType::Int:
                if (op.empty()) throw FieldError(conditionWhat + ": an int takes equals, notEquals, greater or less");
                condition.mode = op == "greater" ? Mode::Greater : op == "less" ? Mode::Less
                                 : op == "equals" ? Mode::Equals : Mode::NotEquals;
                condition.threshold = threshold();
                break;
            }
            transition.conditions.push_back(condition);
        }
        if (transition.conditions.empty() && !transition.hasExitTime)
            throw FieldError(what + ": needs conditions, an exit time, or both");
        c.transitions_.push_back(std::move(transition));
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw FieldError("cannot read animation controller " + path);
    Json document;
    try {
        document = Json::parse(in);
    } catch (const Json::exception& error) {
        throw FieldError(path + ": malformed JSON: " + error.what());
    }
    try {
        return parse(document, std::filesystem::path(path).stem().string());
    } catch (const FieldError& error) {
        throw FieldError(path + ": " + error.what());
    }
}

AnimatorControllerAsset FieldCodec<AnimatorControllerAsset>::read(const Json& v, FieldContext& context) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw FieldError("expected an animation controller path, got " + describeJson(v));
    return AnimatorController::load(context.assetPath(v.get<std::string>()));
}
