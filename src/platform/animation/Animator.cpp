/*
 * Runs a state machine over a controller's clips and writes the result to transforms and tints at
 * or below the animator's object. Advance drives it: prepare resets the runtime state if the
 * controller changed, Rebind looks up targets and their rest values, checkTransitions may switch
 * state, then time moves on and apply writes the pose. Parameters of every type live as floats in
 * values_, in the controller's parameter order, while targets_, blendFrom_ and scratch_ run
 * parallel to its bindings. Setters prepare first; the const getters cannot, so they fall back to
 * the controller's defaults.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Tinted.h"
#include "platform/core/Transform.h"

namespace {

using Channel = AnimatorController::Channel;
using Mode = AnimatorController::Condition::Mode;

// Both tests compare positions in the enum, so the colour channels have to stay last and the scale
// channels adjacent.
bool isColour(Channel channel) { return channel >= Channel::ColorR; }
bool isScale(Channel channel) { return channel >= Channel::ScaleX && channel <= Channel::ScaleZ; }

// Indexed by the enum's value: the names must keep the order of the channels.
const char* channelName(Channel channel) {
    static const char* names[] = {"position.x", "position.y", "position.z", "rotation.x", "rotation.y",
                                  "rotation.z", "scale.x",    "scale.y",    "scale.z",    "color.r",
                                  "color.g",    "color.b",    "color.a"};
    return names[static_cast<int>(channel)];
}

// Returns a reference into the caller's own copy, so a change takes effect only once that copy is
// set back on the object.
float& component(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float& component(Color& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a; }

// Walks a path such as "arm/hand" one name at a time; an empty path gives the root itself. The
// first live child of that name wins at each level, without backtracking, and null means that some
// level had no match. Children awaiting destruction are passed over so that a replacement of the
// same name is found.
GameObject* descendant(GameObject& root, const std::string& path) {
    GameObject* object = &root;
    size_t begin = 0;
    while (object && begin < path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(begin, end - begin);
        GameObject* next = nullptr;
        for (const auto& child : object->children()) {
            if (child->name() == name && !child->isMarkedForDestruction()) {
                next = child.get();
                break;
            }
        }
        object = next;
        begin = end + 1;
    }
    return object;
}

// Clip values are offsets for placement and a factor for scale, so that
// a clip works wherever the designer put the object.
float compose(Channel channel, float rest, float value) {
    // With a rest value of 3 and a clip value of 0.5, a position becomes 3.5 and a scale 1.5,
    // while a colour channel is simply 0.5.
    if (isColour(channel)) return value;
    if (isScale(channel)) return rest * value;
    return rest + value;
}

}  // namespace

// If loading throws, the assignment never happens and the former controller plays on.
void Animator::setController(const std::string& assetPath) {
    controller = AnimatorController::load(Engine::current().assetPath(assetPath));
    prepare();
}

void Animator::prepare() {
    // Nearly every entry point calls this, so an unchanged controller must return here, or each
    // call would restart the animation.
    if (prepared_ == controller) return;
    prepared_ = controller;
    values_.clear();
    targets_.clear();
    blendFrom_.clear();
    scratch_.clear();
    state_ = -1;
    stateTime_ = 0;
    blendDuration_ = 0;
    blendElapsed_ = 0;
    // Targets are not looked up yet; this flag makes the next Advance do it.
    bindingsReady_ = false;
    if (!controller) return;
    for (const auto& parameter : controller->parameters()) values_.push_back(parameter.defaultValue);
    size_t bindings = controller->bindings().size();
    targets_.resize(bindings);
    blendFrom_.resize(bindings);
    scratch_.resize(bindings);
    state_ = controller->defaultState();
}

// Keyed by the whole text and never cleared, so a mistake repeated every frame is logged once per
// animator, even across a change of controller. The list is mutable because const getters report
// through here too.
void Animator::warnOnce(const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    Debug::LogError("Animator on '" + gameObject().name() + "': " + text);
}

// Gives -1 for a missing controller, an unknown name or a wrong type; setters then do nothing and
// getters return false or 0.
int Animator::parameterFor(const std::string& name, AnimatorParameterType expected, bool reading) const {
    if (!controller) {
        warnOnce("no controller");
        return -1;
    }
    int index = controller->parameterIndex(name);
    if (index < 0) {
        warnOnce("parameter '" + name + "' does not exist");
        return -1;
    }
    AnimatorParameterType type = controller->parameters()[static_cast<size_t>(index)].type;
    // The leniency is for reading only: GetBool accepts a trigger, SetBool on one is refused.
    bool boolLike = expected == AnimatorParameterType::Bool && type == AnimatorParameterType::Trigger && reading;
    if (type != expected && !boolLike) {
        warnOnce("parameter '" + name + "' has another type");
        return -1;
    }
    return index;
}

float Animator::parameterValue(int index) const {
    if (prepared()) return values_[static_cast<size_t>(index)];
    return controller->parameters()[static_cast<size_t>(index)].defaultValue;
}

void Animator::SetBool(const std::string& name, bool value) {
    prepare();
    int index = parameterFor(name, AnimatorParameterType::Bool, false);
    if (index >= 0) values_[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(const std::string& name, float value) {
    prepare();
    int index = parameterFor(name, AnimatorParameterType::Float, false);
    if (index >= 0) values_[static_cast<size_t>(index)] = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    prepare();
    int index = parameterFor(name, AnimatorParameterType::Int, false);
    // Stored as a float, which is exact for whole numbers up to 16,777,216 in size.
    if (index >= 0) values_[static_cast<size_t>(index)] = static_cast<float>(value);
}

void Animator::SetTrigger(const std::string& name) {
    prepare();
    int index = parameterFor(name, AnimatorParameterType::Trigger, false);
    if (index >= 0) values_[static_cast<size_t>(index)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    prepare();
    int index = parameterFor(name, AnimatorParameterType::Trigger, false);
    if (index >= 0) values_[static_cast<size_t>(index)] = 0;
}

bool Animator::GetBool(const std::string& name) const {
    int index = parameterFor(name, AnimatorParameterType::Bool, true);
    return index >= 0 && parameterValue(index) != 0;
}

float Animator::GetFloat(const std::string& name) const {
    int index = parameterFor(name, AnimatorParameterType::Float, true);
    return index >= 0 ? parameterValue(index) : 0.0f;
}

int Animator::GetInteger(const std::string& name) const {
    int index = parameterFor(name, AnimatorParameterType::Int, true);
    return index >= 0 ? static_cast<int>(parameterValue(index)) : 0;
}

bool Animator::HasParameter(const std::string& name) const {
    return controller && controller->parameterIndex(name) >= 0;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    prepare();
    int state = controller ? controller->stateIndex(stateName) : -1;
    if (state < 0) {
        warnOnce("no state named '" + stateName + "'");
        return;
    }
    // A blend time of 0 also ends any cross-fade under way. Nothing is written until the next
    // Advance, which checks transitions first and so may leave this state before it shows.
    enterState(state, normalizedTime, 0);
}

std::string Animator::currentStateName() const {
    if (!controller) return {};
    int state = prepared() ? state_ : controller->defaultState();
    return controller->states()[static_cast<size_t>(state)].name;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (!controller) return info;
    int state = prepared() ? state_ : controller->defaultState();
    const auto& s = controller->states()[static_cast<size_t>(state)];
    info.name = s.name;
    // The clip's own length in seconds, with no account taken of the playing speeds.
    info.length = stateLength(state);
    info.loop = s.clip >= 0 && controller->clips()[static_cast<size_t>(s.clip)].loop;
    info.normalizedTime = prepared() ? normalizedTime() : 0.0f;
    return info;
}

// A state without clip, or with a zero-length one, counts as 1 s long.
float Animator::stateLength(int state) const {
    const auto& s = controller->states()[static_cast<size_t>(state)];
    if (s.clip < 0) return 1;
    float length = controller->clips()[static_cast<size_t>(s.clip)].length;
    return length > 0 ? length : 1;
}

float Animator::normalizedTime() const { return stateTime_ / stateLength(state_); }

void Animator::enterState(int state, float normalizedTimeValue, float blendDuration) {
    if (blendDuration > 0) {
        // Starts from the values last written, not from the old state's clip, so a blend that
        // interrupts another goes on from the mixed pose without a jump.
        for (size_t i = 0; i < targets_.size(); ++i) blendFrom_[i] = targets_[i].current;
        blendDuration_ = blendDuration;
        blendElapsed_ = 0;
    } else {
        blendDuration_ = 0;
    }
    state_ = state;
    // Converts lengths into seconds: 0.5 in a clip of 2 s starts at 1 s. Negative starts become 0.
    stateTime_ = std::max(0.0f, normalizedTimeValue) * stateLength(state);
}

// All conditions must hold, and an empty list does. Triggers are only looked at here; clearing
// them is left to checkTransitions, since a later condition may still fail.
bool Animator::conditionsHold(const AnimatorController::Transition& transition) const {
    for (const auto& condition : transition.conditions) {
        float value = values_[static_cast<size_t>(condition.parameter)];
        bool holds = false;
        switch (condition.mode) {
            case Mode::If: holds = value != 0; break;
            case Mode::IfNot: holds = value == 0; break;
            case Mode::Trigger: holds = value != 0; break;
            case Mode::Greater: holds = value > condition.threshold; break;
            case Mode::Less: holds = value < condition.threshold; break;
            case Mode::Equals: holds = value == condition.threshold; break;
            case Mode::NotEquals: holds = value != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Normalized time is not wrapped, so on a looping clip an exit time of 1.5 means one and a half
// rounds, and once reached it stays reached until the state is entered anew.
bool Animator::exitTimeReached(const AnimatorController::Transition& transition) const {
    // Frame times add up with rounding, so a clip "played once" may sit a
    // hair below 1.
    return !transition.hasExitTime || normalizedTime() >= transition.exitTime - 1e-4f;
}

// Takes at most one transition per step. Those with from == -1 apply in any state and go before
// the current state's own; within each group the first match in the controller's order wins.
void Animator::checkTransitions() {
    const auto& transitions = controller->transitions();
    const AnimatorController::Transition* chosen = nullptr;
    for (const auto& t : transitions) {
        if (t.from != -1 || (t.to == state_ && !t.canTransitionToSelf)) continue;
        if (exitTimeReached(t) && conditionsHold(t)) {
            chosen = &t;
            break;
        }
    }
    for (size_t i = 0; !chosen && i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        if (t.from == state_ && exitTimeReached(t) && conditionsHold(t)) chosen = &t;
    }
    if (!chosen) return;
    for (const auto& condition : chosen->conditions) {
        // Only the chosen transition uses up its triggers. Others stay set until a transition that
        // tests them is taken or ResetTrigger is called.
        if (condition.mode == Mode::Trigger) values_[static_cast<size_t>(condition.parameter)] = 0;
    }
    enterState(chosen->to, 0, chosen->duration);
}

bool Animator::bind(size_t index) {
    BoundTarget& target = targets_[index];
    const auto& binding = controller->bindings()[index];
    // Cleared first, so that a failed lookup leaves the target unbound and apply tries again in
    // the next step. That lets a child added later be picked up.
    target.bound = false;
    GameObject* object = descendant(gameObject(), binding.path);
    if (!object) {
        if (!target.reported) warnOnce("no object '" + binding.path + "' for " + channelName(binding.channel));
        target.reported = true;
        return false;
    }
    if (isColour(binding.channel)) {
        Tinted* tinted = object->GetComponent<Tinted>();
        if (!tinted) {
            if (!target.reported)
                warnOnce("nothing coloured on '" + object->name() + "' for " + channelName(binding.channel));
            target.reported = true;
            return false;
        }
        target.tinted = tinted;
        // The raw Tinted pointer cannot tell whether its component still exists; writeProperty
        // checks this reference before using it.
        target.tintedOwner = dynamic_cast<Component*>(tinted);
    } else {
        target.transform = object->transform();
    }
    target.bound = true;
    // Must follow the target's assignment, which readProperty depends on. Whatever the object
    // shows now becomes the base for the clip's offsets, so a Rebind in the middle of a clip takes
    // the animated pose as rest.
    target.rest = readProperty(index);
    target.current = target.rest;
    return true;
}

void Animator::Rebind() {
    prepare();
    if (!controller) return;
    for (size_t i = 0; i < targets_.size(); ++i) {
        targets_[i].reported = false;
        bind(i);
    }
    // Set even if some lookups failed, as apply retries those one by one.
    bindingsReady_ = true;
}

float Animator::readProperty(size_t index) const {
    const BoundTarget& target = targets_[index];
    int channel = static_cast<int>(controller->bindings()[index].channel);
    if (target.tinted) {
        Color color = target.tinted->tint();
        // Subtracting the group's first channel gives the component index; RotationY less
        // RotationX, for example, is 1, which selects y.
        return component(color, channel - static_cast<int>(Channel::ColorR));
    }
    Transform& transform = *target.transform;
    if (channel <= static_cast<int>(Channel::PositionZ)) {
        Vector3 v = transform.localPosition();
        return component(v, channel);
    }
    if (channel <= static_cast<int>(Channel::RotationZ)) {
        Vector3 v = transform.localEulerAngles();
        return component(v, channel - static_cast<int>(Channel::RotationX));
    }
    Vector3 v = transform.localScale();
    return component(v, channel - static_cast<int>(Channel::ScaleX));
}

void Animator::writeProperty(size_t index, float value) {
    BoundTarget& target = targets_[index];
    // Recorded before the early returns, so the next cross-fade starts from the intended value
    // even when no write was needed.
    target.current = value;
    int channel = static_cast<int>(controller->bindings()[index].channel);
    if (isColour(controller->bindings()[index].channel)) {
        if (!target.tintedOwner) return;
        Color color = target.tinted->tint();
        float& slot = component(color, channel - static_cast<int>(Channel::ColorR));
        if (slot == value) return;
        slot = value;
        target.tinted->setTint(color);
        return;
    }
    Transform* transform = target.transform.get();
    if (!transform) return;
    // Only changed values are written: placing an object with a body moves
    // the body, and untouched axes belong to other components.
    if (channel <= static_cast<int>(Channel::PositionZ)) {
        Vector3 v = transform->localPosition();
        if (component(v, channel) == value) return;
        component(v, channel) = value;
        transform->setLocalPosition(v);
    } else if (channel <= static_cast<int>(Channel::RotationZ)) {
        Vector3 v = transform->localEulerAngles();
        float& slot = component(v, channel - static_cast<int>(Channel::RotationX));
        if (slot == value) return;
        slot = value;
        transform->setLocalEulerAngles(v);
    } else {
        Vector3 v = transform->localScale();
        float& slot = component(v, channel - static_cast<int>(Channel::ScaleX));
        if (slot == value) return;
        slot = value;
        transform->setLocalScale(v);
    }
}

void Animator::apply() {
    const auto& bindings = controller->bindings();
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (!targets_[i].bound) bind(i);
        // Every property starts from rest, so one that the current clip has no curve for returns
        // there instead of keeping the last state's value.
        scratch_[i] = targets_[i].rest;
    }
    const auto& state = controller->states()[static_cast<size_t>(state_)];
    if (state.clip >= 0) {
        const auto& clip = controller->clips()[static_cast<size_t>(state.clip)];
        // At 2.5 s a looping clip of 1 s is sampled at 0.5, while one that does not loop holds its
        // end. The zero-length case comes first because fmod by 0 gives no number.
        float t = clip.length <= 0 ? 0.0f
                  : clip.loop      ? std::fmod(stateTime_, clip.length)
                                   : std::min(stateTime_, clip.length);
        for (const auto& curve : clip.curves) {
            auto b = static_cast<size_t>(curve.binding);
            scratch_[b] = compose(bindings[b].channel, targets_[b].rest, curve.curve.Evaluate(t));
        }
    }
    // IsInTransition implies a duration above 0, which keeps the division valid. At 0.1 s of a 0.4
    // s blend the weight is 0.25, so a value going from 2 to 6 stands at 3. The old pose is frozen
    // while the new clip already runs.
    float weight = IsInTransition() ? blendElapsed_ / blendDuration_ : 1.0f;
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (!targets_[i].bound) continue;
        float value = weight < 1 ? Mathf::Lerp(blendFrom_[i], scratch_[i], weight) : scratch_[i];
        writeProperty(i, value);
    }
}

void Animator::Advance(float seconds) {
    prepare();
    if (!controller) return;
    // Done at the first step rather than in Awake, so placement changes made before then count as
    // part of the rest pose.
    if (!bindingsReady_) Rebind();
    // Comes before the time step, so a newly entered state already receives this step's seconds at
    // its own speed.
    checkTransitions();
    const auto& state = controller->states()[static_cast<size_t>(state_)];
    float rate = speed * state.speed;
    if (state.speedParameter >= 0) rate *= values_[static_cast<size_t>(state.speedParameter)];
    // A negative rate plays backwards and stops at the start; it does not wrap to the end, even
    // for a looping clip.
    stateTime_ = std::max(0.0f, stateTime_ + seconds * rate);
    // Blends run on unscaled seconds, so a cross-fade finishes even at speed 0.
    if (blendDuration_ > 0) blendElapsed_ += seconds;
    apply();
}

void Animator::Awake() { prepare(); }

void Animator::Update() { Advance(Time::deltaTime()); }
