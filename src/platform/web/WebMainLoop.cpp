#include <emscripten.h>

#include <utility>

#include "platform/core/MainLoop.h"

namespace {
std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void browserFrame() {
    if (loopFrame()()) return;
    emscripten_cancel_main_loop();
    EM_ASM({
        if (typeof Module.tarnelEnded === "function") Module.tarnelEnded();
    });
}
}  // namespace

// The browser's refresh drives the frames (fps 0: requestAnimationFrame);
// simulating the endless loop keeps the caller's stack frame, and so the
// engine it owns, alive.
void runFrames(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    emscripten_set_main_loop(browserFrame, 0, 1);
}
