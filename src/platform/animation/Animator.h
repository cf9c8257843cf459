// Animation state machine: named bool, float, int and trigger parameters;
// states that play clips of curves on placement and colour; transitions
// on conditions. The `Animator` component evaluates once per frame in Update.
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
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

class Tinted;

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

// The checked, immutable content of a controller file, shared by animators.
class AnimatorController {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    enum class Channel { PositionX, PositionY, PositionZ, RotationX, RotationY, RotationZ, ScaleX, ScaleY, ScaleZ, ColorR, ColorG, ColorB, ColorA };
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

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // lengths of the clip played so far (not wrapped)
    float length = 0;          // seconds
    bool loop = false;
    bool IsName(const std::string& stateName) const { return name == stateName; }
};

class Animator : public Behaviour {
public:
    // Designer fields.
    AnimatorControllerAsset controller;  // scene files: asset path, e.g. "animations/fade.json"
    float speed = 1;

    // Replaces the controller by the file at an asset path (throws DataError).
    void setController(const std::string& assetPath);

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Triggers read as bools too: true while set and not yet consumed.
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state at once, without cross-fade.
    void Play(const std::string& stateName, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    std::string currentStateName() const;
    bool IsInState(const std::string& stateName) const { return currentStateName() == stateName; }
    bool IsInTransition() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }

    // Re-reads the rest values and targets of every animated property.
    void Rebind();
    // One evaluation step: transitions, then time, then the properties.
    // Update calls it with the frame time; tests may call it directly.
    void Advance(float seconds);

    void Awake() override;
    void Update() override;

private:
    struct BoundTarget {
        Ref<Transform> transform;
        Ref<Component> tintedOwner;
        Tinted* tinted = nullptr;
        float rest = 0;
        float current = 0;  // last value written (or rest)
        bool bound = false;
        bool reported = false;
    };

    // Builds the runtime state whenever `controller` changed.
    void prepare();
    bool prepared() const { return controller && prepared_ == controller; }
    int parameterFor(const std::string& name, AnimatorParameterType expected, bool reading) const;
    float parameterValue(int index) const;
    void warnOnce(const std::string& text) const;
    void enterState(int state, float normalizedTime, float blendDuration);
    bool conditionsHold(const AnimatorController::Transition& transition) const;
    bool exitTimeReached(const AnimatorController::Transition& transition) const;
    void checkTransitions();
    float stateLength(int state) const;
    float normalizedTime() const;
    bool bind(size_t index);
    float readProperty(size_t index) const;
    void writeProperty(size_t index, float value);
    void apply();

    AnimatorControllerAsset prepared_;
    std::vector<float> values_;
    std::vector<BoundTarget> targets_;
    std::vector<float> blendFrom_;
    std::vector<float> scratch_;
    int state_ = -1;
    float stateTime_ = 0;
    float blendDuration_ = 0;
    float blendElapsed_ = 0;
    bool bindingsReady_ = false;
    mutable std::vector<std::string> warned_;
};
