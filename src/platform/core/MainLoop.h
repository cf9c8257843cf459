// The program's frame loop. `frame` runs once a frame until it returns
// false. On the desktop this loops here and returns when it ends. In the
// browser the page calls `frame` once per display refresh and this never
// returns, while the caller's stack frame is reused: `frame` must own
// copies of (or point to heap objects for) everything it uses.
#pragma once

#include <functional>

void runMainLoop(std::function<bool()> frame);

// True where the host paces the frames (the browser's refresh): the frame
// must not sleep to hold its rate.
#if defined(__EMSCRIPTEN__)
constexpr bool hostPacesFrames = true;
#else
constexpr bool hostPacesFrames = false;
#endif
