// A clickable widget: a press that starts and ends over its rectangle calls
// `onClick`. The press is the button's: the input router keeps it, its
// moves and its release from the world, so a tap never cuts a rope behind
// the button.
//
// Scene files bind clicks by name, each binding calling a registered
// operation of a component on a target object:
//   "onClick": [ {"target": "#menu", "component": "MenuScript", "method": "Play"} ]
// and `"component": "GameObject", "method": "SetActive", "argument": false`
// shows or hides the target itself. Code adds listeners with `AddListener`.
//
// While held, a button looks pressed: its widgets (its own and its
// children's) are drawn shrunk to `pressedScale` about its centre and
// tinted by `pressedColor`. Only the drawing changes, never the layout, so
// a release near the edge still lands on the button. Every click is
// announced on the presentation module's `buttonClicked` first, so one
// listener can give all buttons their click sound.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class GameObject;

struct ButtonBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    std::optional<bool> argument;  // unset unless the method takes one (GameObject.SetActive)
};

class ButtonClickedEvent {
public:
    std::vector<ButtonBinding> bindings;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Bindings first, then listeners in the order added; each runs under the
    // run time's failure guard, so one failing call does not stop the rest.
    void Invoke(const Component* owner = nullptr) const;

private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public Behaviour {
public:
    bool interactable = true;
    ButtonClickedEvent onClick;
    float pressedScale = 0.92f;
    Color pressedColor{0.8f, 0.8f, 0.8f, 1.0f};

    // True while a press that started on this button is held.
    bool isPressed() const { return pressed_; }
    // Whether it is drawn pressed now.
    bool looksPressed() const { return pressed_ && interactable && isActiveAndEnabled(); }
    // Clicks as if tapped (tests, keyboard paths).
    void Click();

    void OnDisable() override;

private:
    friend class PresentationModule;
    bool pressed_ = false;
};

template <>
struct FieldCodec<ButtonClickedEvent> {
    static const char* kind() { return "click bindings"; }
    static ButtonClickedEvent read(const Json& v, FieldContext& context);
};
