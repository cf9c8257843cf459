#include <emscripten.h>

#include <utility>

#include "platform/core/MainLoop.h"

namespace {
std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

// Each frame's start and length (ms) go to the page, which keeps the last
// few thousand for its measurements; the first marks the page's first frame.
// The bodies are JavaScript.
// clang-format off
EM_JS(void, frameStarted, (), {
    Module.tarnelFrameStart = performance.now();
    if (Module.tarnelFirstFrame === undefined) Module.tarnelFirstFrame = Module.tarnelFrameStart;
});
EM_JS(void, frameEnded, (), {
    var frames = Module.tarnelFrames || (Module.tarnelFrames = []);
    frames.push([Module.tarnelFrameStart, performance.now() - Module.tarnelFrameStart]);
    if (frames.length > 8000) frames.splice(0, 2000);
});
EM_JS(void, loopEnded, (), {
    if (typeof Module.tarnelEnded === "function") Module.tarnelEnded();
});
// clang-format on

void browserFrame() {
    frameStarted();
    bool more = loopFrame()();
    frameEnded();
    if (more) return;
    emscripten_cancel_main_loop();
    loopEnded();
}
}  // namespace

// The browser's refresh drives the frames (fps 0: requestAnimationFrame);
// simulating the endless loop means this never returns, and the caller's
// locals are not to be used by the frame (see MainLoop.h).
void runMainLoop(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    emscripten_set_main_loop(browserFrame, 0, 1);
}
