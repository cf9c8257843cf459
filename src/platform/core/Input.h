// Pointer and touch state of the current frame. Filled at the start of each
// frame by the window's events, or by a scripted input player headless.
#pragma once

#include <vector>

#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // logical screen pixels, origin bottom-left as in the editor
    TouchPhase phase = TouchPhase::Began;
};

struct PointerState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    Vector2 position;  // logical screen pixels, origin bottom-left
    std::vector<Touch> touches;

    void beginFrame() {
        wentDown = false;
        wentUp = false;
    }
    void press(Vector2 at) {
        position = at;
        if (!held) wentDown = true;
        held = true;
    }
    void move(Vector2 at) { position = at; }
    void release(Vector2 at) {
        position = at;
        if (held) wentUp = true;
        held = false;
    }
};

namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool GetMouseButton(int button);
Vector3 mousePosition();
int touchCount();
Touch GetTouch(int index);
PointerState& state();
}  // namespace Input
