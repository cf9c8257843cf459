/*
 * Turns a button click into calls, and reads the bindings that name those calls from JSON. Click
 * announces the press to the presentation module and then invokes the event, which runs its
 * bindings before its listeners. Each binding keeps its component and method as text, looked up
 * again at each click. The reader can check the same names beforehand, so a wrong one is reported
 * while reading and not at the click.
 */
#include "platform/presentation/Button.h"

#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/presentation/Presentation.h"

namespace {
const char* const objectTarget = "GameObject";

// Nothing is thrown for a missing target or operation: it is logged and the click goes on with the
// next binding. A null owner only leaves the source out of the message.
void callBinding(const ButtonBinding& binding, const Component* owner, Engine& engine) {
    GameObject* target = binding.target.get();
    if (!target) {
        std::string where = owner ? " of '" + owner->gameObject().path() + "'" : std::string();
        std::string text =
            "Button" + where + ": the target of " + binding.component + "." + binding.method + " is missing";
        engine.log().write(Log::Level::Error, owner ? inSourceFile(owner->gameObject(), text) : text);
        return;
    }
    // GameObject is not looked up as a component, so it is handled before the search. With no
    // argument the target is switched off.
    if (binding.component == objectTarget) {
        bool active = binding.argument.value_or(false);
        engine.guarded(owner, "onClick", [target, active] { target->SetActive(active); });
        return;
    }
    Object* found = findComponentByTypeName(*target, binding.component);
    // The cast gives null both for a component that was not found and for an object that is no
    // Component, so the single test of `call` covers these and an unknown method.
    auto* component = dynamic_cast<Component*>(found);
    const auto* call = component ? component->type().operation(binding.method) : nullptr;
    if (!call) {
        std::string text = "Button: '" + target->path() + "' has no " + binding.component + "." + binding.method;
        engine.log().write(Log::Level::Error, owner ? inSourceFile(owner->gameObject(), text) : text);
        return;
    }
    // The guard gets the called component and its method name here, not the button and "onClick".
    engine.guarded(component, binding.method.c_str(), [call, component] { (*call)(*component); });
}
}  // namespace

void ButtonClickedEvent::Invoke(const Component* owner) const {
    Engine& engine = Engine::current();
    // Copies: a call may change the bindings or listeners (a handler that
    // removes all listeners while they run).
    std::vector<ButtonBinding> bindingsNow = bindings;
    // A listener added during this call first runs at the next Invoke; one removed during it still
    // runs now.
    std::vector<std::function<void()>> listenersNow = listeners_;
    for (const auto& binding : bindingsNow) callBinding(binding, owner, engine);
    for (const auto& listener : listenersNow) engine.guarded(owner, "onClick", listener);
}

void Button::Click() {
    // Tested before the announcement, so a disabled button makes no click sound either.
    if (!interactable || !isActiveAndEnabled()) return;
    // Announced first: a click that loads another scene still sounds.
    if (auto* presentation = Engine::current().findModule<PresentationModule>())
        presentation->buttonClicked.invoke(*this);
    // The button passes itself as owner so that a failed binding can be logged with its path.
    onClick.Invoke(this);
}

// A button switched off while held (its click hid its panel) lets go of the
// press, so it does not come back looking pressed.
void Button::OnDisable() { pressed_ = false; }

namespace {
// Puts the key in front of a codec's error; the list reader adds the index, giving "binding 0:
// 'method': ...".
template <class T>
T readKey(const Json& item, const char* key, FieldContext& context) {
    try {
        return FieldCodec<T>::read(item.at(key), context);
    } catch (const FieldError& error) {
        throw FieldError(std::string("'") + key + "': " + error.what());
    }
}

ButtonBinding readBinding(const Json& item, FieldContext& context) {
    if (!item.is_object()) throw FieldError("expected {target, component, method}, got " + describeJson(item));
    // A misspelled optional key would otherwise be ignored without a word, so unknown keys are
    // errors.
    for (auto& [key, unused] : item.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "argument")
            throw FieldError("unknown field '" + key + "'");
    }
    if (!item.contains("target") || !item.contains("component") || !item.contains("method"))
        throw FieldError("needs \"target\", \"component\" and \"method\"");
    ButtonBinding binding;
    binding.target = readKey<Ref<GameObject>>(item, "target", context);
    binding.component = readKey<std::string>(item, "component", context);
    binding.method = readKey<std::string>(item, "method", context);
    const Json* argument = findKey(item, "argument");
    if (argument && argument->is_boolean()) binding.argument = argument->get<bool>();
    // The shape is verified on every read, the names only when the context is checking.
    if (!context.checking()) return binding;

    if (binding.component == objectTarget) {
        if (binding.method != "SetActive" || !argument || !argument->is_boolean())
            throw FieldError("GameObject offers only \"SetActive\" with a bool \"argument\"");
        return binding;
    }
    // The check needs the target's id, which is parsed from the JSON text again because the
    // binding holds a Ref.
    context.checkComponent(ReferenceText::parse(item["target"]).id, binding.component);
    const TypeInfo* type = ComponentRegistry::instance().find(binding.component);
    if (!type || !type->operation(binding.method))
        throw FieldError(binding.component + " has no operation '" + binding.method + "'");
    if (argument) throw FieldError("operations take no \"argument\"");
    return binding;
}
}  // namespace

ButtonClickedEvent FieldCodec<ButtonClickedEvent>::read(const Json& v, FieldContext& context) {
    if (!v.is_array()) throw FieldError("expected a list of {target, component, method}, got " + describeJson(v));
    ButtonClickedEvent event;
    for (size_t i = 0; i < v.size(); ++i) {
        try {
            event.bindings.push_back(readBinding(v[i], context));
        } catch (const FieldError& error) {
            throw FieldError("binding " + std::to_string(i) + ": " + error.what());
        }
    }
    return event;
}
