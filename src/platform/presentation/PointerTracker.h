// Turns window pointer events (already in logical screen pixels) into the
// frame's pointer state: touches with phases, small finger ids reused from
// the lowest free one, and the first finger down as the primary pointer.
// A mouse drives the primary pointer directly. Run-time internal; kept
// apart from SDL so the rules can be tested headless.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Input.h"

class PointerTracker {
public:
    explicit PointerTracker(PointerState& pointer) : pointer_(pointer) {}

    // Start of a frame, before its events: ended touches go, the rest
    // stand still unless an event moves them.
    void beginFrame();
    // After the frame's events: the touches become visible to the game.
    void endEvents();

    void fingerDown(int64_t finger, Vector2 at);
    void fingerMove(int64_t finger, Vector2 at);
    void fingerUp(int64_t finger, Vector2 at, bool cancelled = false);
    // Lifting every finger at once (the window lost focus).
    void cancelAll();

    void mouseDown(Vector2 at) { pointer_.press(at); }
    void mouseMove(Vector2 at) { pointer_.move(at); }
    void mouseUp(Vector2 at) { pointer_.release(at); }

private:
    PointerState& pointer_;
    std::vector<Touch> touches_;
    std::map<int64_t, int> fingers_;
    std::optional<int64_t> primary_;
};
