// Animation controllers: the state machine an `Animator` plays, read from a
// controller file. Named bool, float, int and trigger parameters; states
// that play clips of curves on placement and colour; transitions on
// conditions.
//
// Controller file (assets/animations/NAME.json):
//   {
//     "parameters": [ {"name": "Grounded", "type": "bool", "default": false},
//                     {"name": "MoveSpeed", "type": "float"},
//                     {"name": "Die", "type": "trigger"} ],        // bool|float|int|trigger
//     "clips": {
//       "run": { "loop": true, "length": 0.3,                      // length: default last key
//                "curves": [ {"path": "Visual", "property": "position.y",
//                             "keys": [[0, 0], [0.15, 0.1], [0.3, 0]]} ] } },
//     "states": [ {"name": "Run", "clip": "run", "speed": 1, "speedParameter": "MoveSpeed"},
//                 {"name": "Idle"} ],                             // a state without clip holds rest values
//     "defaultState": "Idle",                                     // default: the first state
//     "transitions": [
//       {"from": "Idle", "to": "Run", "duration": 0.1,
//        "conditions": [ {"parameter": "Grounded", "equals": true},
//                        {"parameter": "MoveSpeed", "greater": 0.5} ]},
//       {"from": "Any State", "to": "Dead", "conditions": [ {"parameter": "Die"} ]},
//       {"from": "Fall", "to": "Idle", "exitTime": 1} ]
//   }
// - `path`: "" is the animator's own object, "A/B" a descendant by names.
// - `property`: position.x|y|z (offset added to the rest local position),
//   rotation.x|y|z or rotation (= z; degrees added to the rest local
//   rotation), scale.x|y|z or scale (x and y; factor on the rest local scale),
//   color.r|g|b|a or alpha (absolute, on the first `Tinted` component).
//   Rest values are read when the animator first binds its targets; a
//   property that the current state does not animate returns to its rest value.
// - A `clip` is the name of an entry of "clips" or an inline clip object.
//   A state without clip, or with a zero-length one, counts as 1 s long.
// - Conditions: bool `equals` (no operator means true); float and int
//   `greater` / `less` (int also `equals` / `notEquals`); a trigger has no
//   operator and is consumed when its transition fires.
// - `exitTime`: the transition may fire only once the source state has
//   played that many lengths of its clip (1 = once through). A transition
//   needs conditions, an exit time, or both.
// - `duration`: seconds of cross-fade from the values at the moment of the
//   transition to the new state's.
// - "Any State" transitions are checked first, then the current state's, in
//   file order; at most one fires per frame. Any-state transitions skip the
//   state they lead to unless "canTransitionToSelf" is true.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Curve.h"
#include "platform/core/FieldCodec.h"

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// The checked, immutable content of a controller file, shared by animators.
class AnimatorController {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    enum class Channel {
        PositionX,
        PositionY,
        PositionZ,
        RotationX,
        RotationY,
        RotationZ,
        ScaleX,
        ScaleY,
        ScaleZ,
        ColorR,
        ColorG,
        ColorB,
        ColorA
    };
    struct Binding {
        std::string path;
        Channel channel = Channel::PositionX;
    };
    struct ClipCurve {
        int binding = 0;
        Curve curve;
    };
    struct Clip {
        std::string name;
        bool loop = false;
        float length = 0;
        std::vector<ClipCurve> curves;
    };
    struct Condition {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEquals, Trigger };
        int parameter = 0;
        Mode mode = Mode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;
        bool canTransitionToSelf = false;
    };
    struct State {
        std::string name;
        int clip = -1;  // -1: no clip
        float speed = 1;
        int speedParameter = -1;
    };

    // Reads and checks a controller; throws FieldError naming what is wrong.
    static std::shared_ptr<const AnimatorController> parse(const Json& document, const std::string& name);
    // Reads the file at `path` (a resolved file path); throws DataError.
    static std::shared_ptr<const AnimatorController> load(const std::string& path);

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Binding>& bindings() const { return bindings_; }
    const std::vector<Clip>& clips() const { return clips_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    int parameterIndex(const std::string& name) const;
    int stateIndex(const std::string& name) const;

private:
    // The steps of `parse`, in file order; each throws FieldError.
    Parameter readParameter(RecordReader& record) const;
    int bindingFor(const std::string& path, Channel channel);
    float readCurve(Clip& clip, const Json& entry, const std::string& what);
    int readClip(const Json& entry, const std::string& clipName, const std::string& what);
    State readState(RecordReader& record, const std::vector<std::string>& clipNames);
    Condition readCondition(const Json& entry, const std::string& what) const;
    Transition readTransition(RecordReader& record) const;

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<Binding> bindings_;
    std::vector<Clip> clips_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;
};

using AnimatorControllerAsset = std::shared_ptr<const AnimatorController>;

// Dumps name a controller by its file's name.
void dumpValue(const AnimatorControllerAsset& controller, Json& out);

template <>
struct FieldCodec<AnimatorControllerAsset> {
    static const char* kind() { return "animation controller"; }
    static AnimatorControllerAsset read(const Json& v, FieldContext& context);
};
