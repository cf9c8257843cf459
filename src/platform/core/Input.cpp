#include "platform/core/Input.h"

#include "platform/core/Engine.h"

namespace Input {
PointerState& state() { return Engine::current().pointer(); }
bool GetMouseButtonDown(int button) { return button == 0 && state().wentDown; }
bool GetMouseButtonUp(int button) { return button == 0 && state().wentUp; }
bool GetMouseButton(int button) { return button == 0 && state().held; }
Vector3 mousePosition() { return {state().position.x, state().position.y, 0}; }
int touchCount() { return static_cast<int>(state().touches.size()); }
Touch GetTouch(int index) { return state().touches.at(index); }
}  // namespace Input
