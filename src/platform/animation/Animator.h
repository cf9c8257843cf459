// The `Animator` component: plays an animation controller (see
// AnimatorController.h for the controller file) on its object and the
// objects below it, evaluated once per frame in Update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

class Tinted;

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
