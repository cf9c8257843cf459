/*
 * Turns the pointer state that input sources write into the state the world reads. A press goes to
 * the joined targets in depth order, and either one target or the world then owns it until its
 * release. Each frame needs beginFrame() first, then the sources' writes, then route(), which
 * replays the device's edges and rebuilds the world's touch list. The Input functions read the
 * result from the current engine.
 */
#include "platform/core/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

// Leaving first keeps a target listed at most once; joining again also drops a press it holds.
void InputRouter::join(PointerTarget& target, int depth) {
    leave(target);
    // After every target of the same depth: joining order breaks ties.
    auto at = std::find_if(targets_.begin(), targets_.end(), [depth](const Joined& j) { return j.depth > depth; });
    // With depths 0, 100 and 200 listed, a new 100 lands just before the 200.
    targets_.insert(at, Joined{&target, depth});
}

// The list and owner_ hold raw pointers, so a target must leave before it is destroyed.
void InputRouter::leave(PointerTarget& target) {
    std::erase_if(targets_, [&](const Joined& j) { return j.target == &target; });
    if (owner_ == &target) owner_ = nullptr;
}

void InputRouter::beginFrame() {
    device_.beginFrame();
    world_.beginFrame();
}

void InputRouter::press(Vector2 at) {
    owner_ = nullptr;
    // A copy: a target may join or leave while deciding.
    std::vector<Joined> asked = targets_;
    for (const Joined& joined : asked) {
        // An earlier target may have made this one leave, so its pointer is only compared, not
        // used, until it is found in the current list.
        if (std::none_of(targets_.begin(), targets_.end(), [&](const Joined& j) { return j.target == joined.target; }))
            continue;
        bool taken = false;
        // If takePress throws, `taken` stays false.
        engine_.guardedCall(nullptr, "pointer press", [&] { taken = joined.target->takePress(at); });
        if (taken) {
            // The world may still hold a press whose release never came; end it before the target
            // takes over.
            if (worldOwns_) world_.release(at);
            worldOwns_ = false;
            owner_ = joined.target;
            takenFinger_ = device_.primaryFinger;
            return;
        }
    }
    // A press whose release was never seen starts anew for the world too.
    if (worldOwns_) world_.held = false;
    worldOwns_ = true;
    // PointerState::press raises wentDown only when held is false, hence the reset above.
    world_.press(at);
}

void InputRouter::release(Vector2 at, bool cancelled) {
    if (PointerTarget* owner = owner_) {
        // Cleared before the call, so the press has already ended for anything the handler does.
        owner_ = nullptr;
        engine_.guardedCall(nullptr, "pointer release", [&] { owner->pointerReleased(at, cancelled); });
    } else if (worldOwns_) {
        worldOwns_ = false;
        world_.release(at);
        world_.cancelled = cancelled;
    }
}

void InputRouter::route() {
    const PointerState& device = device_;
    // The finger a target held stays hidden until it lifts, even when its
    // target left meanwhile; a Began touch with its id is a new finger.
    if (takenFinger_ && !owner_) {
        // An Ended touch still counts as down, so the finger's last frame is hidden too.
        bool stillDown = std::any_of(device.touches.begin(), device.touches.end(), [&](const Touch& t) {
            return t.fingerId == *takenFinger_ && t.phase != TouchPhase::Began;
        });
        if (!stillDown) takenFinger_.reset();
    }
    const Vector2 worldBefore = world_.position;
    if (owner_ && device.held && device.position != lastPosition_) {
        PointerTarget* owner = owner_;
        engine_.guardedCall(nullptr, "pointer move", [&] { owner->pointerMoved(device.position); });
    }
    if (device.wentDown && device.wentUp && device.held) {
        // Let go and pressed again within the frame.
        release(device.position, device.cancelled);
        press(device.position);
    } else {
        // Both edges with the button up at the end are delivered as a press, then its release.
        if (device.wentDown) press(device.position);
        if (device.wentUp) release(device.position, device.cancelled);
    }
    // The world's position follows the device even while a target owns the press.
    world_.position = device.position;
    lastPosition_ = device.position;

    world_.touches.clear();
    if (device.primaryFinger || !device.touches.empty()) {
        for (const Touch& touch : device.touches) {
            if (takenFinger_ && touch.fingerId == *takenFinger_) continue;
            world_.touches.push_back(touch);
        }
        world_.primaryFinger = worldOwns_ || world_.wentUp ? device.primaryFinger : std::nullopt;
        touchEndsNextFrame_ = false;
        return;
    }
    // A mouse or a script: its press is the first finger as well.
    world_.primaryFinger.reset();
    const bool pressedNow = world_.wentDown, releasedNow = world_.wentUp;
    if (touchEndsNextFrame_ && !pressedNow) world_.touches.push_back({0, touchEndAt_, TouchPhase::Ended});
    touchEndsNextFrame_ = false;
    if (pressedNow) {
        world_.touches.push_back({0, world_.position, TouchPhase::Began});
        // A tap within frame 10 shows Began in frame 10 and Ended in frame 11, so touch readers
        // see both phases.
        if (releasedNow && !world_.held) {
            touchEndsNextFrame_ = true;
            touchEndAt_ = world_.position;
        }
    } else if (releasedNow) {
        world_.touches.push_back({0, world_.position, world_.cancelled ? TouchPhase::Canceled : TouchPhase::Ended});
    } else if (world_.held) {
        world_.touches.push_back(
            {0, world_.position, world_.position != worldBefore ? TouchPhase::Moved : TouchPhase::Stationary});
    }
}

namespace Input {
const PointerState& state() { return Engine::current().input().world(); }
bool GetMouseButtonDown(int button) { return button == 0 && state().wentDown; }
bool GetMouseButtonUp(int button) { return button == 0 && state().wentUp; }
bool GetMouseButton(int button) { return button == 0 && state().held; }
Vector3 mousePosition() { return {state().position.x, state().position.y, 0}; }
int touchCount() { return static_cast<int>(state().touches.size()); }
// An index outside 0 to touchCount() - 1 throws std::out_of_range.
Touch GetTouch(int index) { return state().touches.at(static_cast<size_t>(index)); }
}  // namespace Input
