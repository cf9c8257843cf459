#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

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
    if (!awoken_ || !gameObject().activeInHierarchy()) return;
    Engine& engine = Engine::current();
    if (value && !enabledCalled_) {
        enabledCalled_ = true;
        if (callbacks() & Callback::OnEnable) engine.guarded(this, "OnEnable", [this] { OnEnable(); });
        engine.behaviourAwoken(*this);
    } else if (!value && enabledCalled_) {
        enabledCalled_ = false;
        if (callbacks() & Callback::OnDisable) engine.guarded(this, "OnDisable", [this] { OnDisable(); });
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

void Behaviour::SendMessage(const std::string& operation) const {
    Engine& engine = Engine::current();
    bool received = false;
    // Copy first: a receiver may add or remove components.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : gameObject().components()) receivers.emplace_back(component.get());
    for (auto& receiver : receivers) {
        Component* component = receiver.get();
        if (!component) continue;
        const auto* call = component->type().operation(operation);
        if (!call) continue;
        received = true;
        engine.guarded(component, operation.c_str(), [call, component] { (*call)(*component); });
    }
    if (!received) {
        engine.log().write(Log::Level::Error,
                           "SendMessage " + operation + " has no receiver on '" + gameObject().name() + "'");
    }
}
