// Components: the pieces of behaviour and data that live on a GameObject.
//
// `Component` has no callbacks; `Behaviour` adds `enabled` and the optional
// lifecycle callbacks. The run time only visits a behaviour for a callback
// its class overrides (see `CallbackMask`), so thousands of plain objects
// cost nothing per frame.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class GameObject;
class Transform;
struct TypeInfo;

namespace Callback {
enum : uint32_t {
    Awake = 1u << 0,
    OnEnable = 1u << 1,
    Start = 1u << 2,
    Update = 1u << 3,
    FixedUpdate = 1u << 4,
    OnDisable = 1u << 5,
    OnDestroy = 1u << 6,
};
}  // namespace Callback

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    T* GetComponentInParent() const;

    virtual bool isBehaviour() const { return false; }
    bool isMarkedForDestruction() const { return markedForDestruction_; }

protected:
    // Run-time components (bodies, colliders, renderers) hook in here to
    // follow activation; gameplay code uses the Behaviour callbacks instead.
    virtual void onActivation(bool /*activeInHierarchy*/) {}
    // Called at once when Destroy() is asked for, before the deferred removal.
    virtual void onMarkedForDestruction() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool markedForDestruction_ = false;
    bool activated_ = false;  // onActivation(true) ran without a matching false
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool isBehaviour() const override { return true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Starts a routine owned by this behaviour; it runs at once up to its
    // first yield and stops when the object is destroyed or deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed call of a registered operation of this component, by name.
    // An unknown name is logged at once and nothing is scheduled.
    void Invoke(const std::string& operation, float seconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& operation);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& operation) const;
    // Calls the operation `name` on every component of this object that has one.
    void SendMessage(const std::string& operation) const;

    uint32_t callbacks() const;
    bool hasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool queuedForStart_ = false;
    bool destroyCalled_ = false;
    int updateSlot_ = -1;
    int fixedUpdateSlot_ = -1;
};

template <class T>
constexpr uint32_t callbackMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t mask = 0;
        // A member pointer's class is the most derived class that declares
        // the callback, so it differs from Behaviour exactly when overridden.
        if constexpr (!std::is_same_v<decltype(&T::Awake), void (Behaviour::*)()>) mask |= Callback::Awake;
        if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Behaviour::*)()>) mask |= Callback::OnEnable;
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) mask |= Callback::Start;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= Callback::Update;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= Callback::FixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Behaviour::*)()>) mask |= Callback::OnDisable;
        if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Behaviour::*)()>) mask |= Callback::OnDestroy;
        return mask;
    }
}
