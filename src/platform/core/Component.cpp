/*
 * Forwards a component's identity queries to its owning object and type record, and turns changes
 * of `enabled` into paired OnEnable and OnDisable calls. Coroutines and delayed calls keep no
 * state here: they go to the current Engine's routines, with the behaviour passed along wherever
 * work is started, queried or cancelled by owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

// `owner_` and `type_` start out null, so these accessors need both set first, not in a
// constructor.
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }
const std::string& Component::typeName() const { return type_->name; }

uint32_t Behaviour::callbacks() const { return type().callbacks; }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

void Behaviour::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake, or under an inactive object, only the flag changes; no callback runs from
    // here.
    if (!awoken_ || !gameObject().activeInHierarchy()) return;
    Engine& engine = Engine::current();
    if (value && !enabledCalled_) {
        // Set before the callback, so a nested disable inside OnEnable still sees an enable to
        // match.
        enabledCalled_ = true;
        if (callbacks() & Callback::OnEnable) engine.guardedCall(this, "OnEnable", [this] { OnEnable(); });
        // Runs even when the class doesn't override OnEnable.
        engine.behaviourAwoken(*this);
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        if (callbacks() & Callback::OnDisable) engine.guardedCall(this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return Engine::current().routines().start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { Engine::current().routines().stop(handle); }
void Behaviour::StopAllCoroutines() { Engine::current().routines().stopAll(*this); }

void Behaviour::Invoke(const std::string& operation, float seconds) {
    Engine::current().routines().invoke(*this, operation, seconds);
}

void Behaviour::CancelInvoke() { Engine::current().routines().cancelInvokes(*this); }
void Behaviour::CancelInvoke(const std::string& operation) {
    Engine::current().routines().cancelInvoke(*this, operation);
}
bool Behaviour::IsInvoking() const { return Engine::current().routines().isInvoking(*this); }
bool Behaviour::IsInvoking(const std::string& operation) const {
    return Engine::current().routines().isInvoking(*this, operation);
}

void Behaviour::SendMessage(const std::string& operation) const { gameObject().SendMessage(operation); }
