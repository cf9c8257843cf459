// Pointer and touch input. Input sources (the window's events, a scripted
// input player, tests) write the device state; at the end of the frame's
// input phase the router hands each press to the first target that takes
// it: full-screen ads, then screen overlays, then canvases topmost first,
// and only presses nobody took reach the world, which is what `Input::`
// reads (the blade, tap queries). A target that took a press also gets its
// moves and its release; the world never sees any of them.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // logical screen pixels, origin bottom-left (as the pointer)
    TouchPhase phase = TouchPhase::Began;
};

struct PointerState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    // The release this frame ended the press without the user letting go
    // (the window lost focus): nobody should act on it as a tap.
    bool cancelled = false;
    Vector2 position;  // logical screen pixels, origin bottom-left
    std::vector<Touch> touches;
    // The finger id of the touch that drives the primary pointer, if a
    // finger does (a mouse or a script does not).
    std::optional<int> primaryFinger;

    void beginFrame() {
        wentDown = false;
        wentUp = false;
        cancelled = false;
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
    void cancel(Vector2 at) {
        if (held) cancelled = true;
        release(at);
    }
};

// Something on screen that can take the primary pointer.
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // A press at `point`: true takes it, with its moves and its release.
    virtual bool takePress(Vector2 point) = 0;
    virtual void pointerMoved(Vector2 /*point*/) {}
    // The end of a press this target took; `cancelled` when the user did not
    // let go (the window lost focus): no tap.
    virtual void pointerReleased(Vector2 point, bool cancelled) = 0;
};

// Who is asked first: lower depths are nearer the player.
namespace InputDepth {
inline constexpr int fullScreenAds = 0;
inline constexpr int overlays = 100;
inline constexpr int canvases = 200;
}  // namespace InputDepth

class Engine;

class InputRouter {
public:
    explicit InputRouter(Engine& engine) : engine_(engine) {}

    // Targets at the same depth are asked in the order they joined.
    void join(PointerTarget& target, int depth);
    // A target that leaves while holding a press loses it; the rest of the
    // press goes nowhere (not to the world).
    void leave(PointerTarget& target);

    // What input sources write, cleared of this frame's edges at frame start.
    PointerState& device() { return device_; }
    // What the world reads: only presses no target took, and touches without
    // the finger a target holds. A mouse or a script shows up as touch 0.
    const PointerState& world() const { return world_; }

    void beginFrame();
    // Runs after the input sources, each frame.
    void route();

private:
    struct Joined {
        PointerTarget* target;
        int depth;
    };
    void press(Vector2 at);
    void release(Vector2 at, bool cancelled);

    Engine& engine_;
    std::vector<Joined> targets_;
    PointerState device_;
    PointerState world_;
    PointerTarget* owner_ = nullptr;
    bool worldOwns_ = false;
    std::optional<int> takenFinger_;
    Vector2 lastPosition_;
    // A press and release inside one frame: the world's touch ends next frame.
    bool touchEndsNextFrame_ = false;
    Vector2 touchEndAt_;
};

namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool GetMouseButton(int button);
Vector3 mousePosition();
int touchCount();
Touch GetTouch(int index);
// The world's view of the pointer this frame.
const PointerState& state();
}  // namespace Input
