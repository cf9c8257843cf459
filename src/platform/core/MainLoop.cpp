#include "platform/core/MainLoop.h"

// NOLINTNEXTLINE(performance-unnecessary-value-param): the browser's loop keeps its copy
void runMainLoop(std::function<bool()> frame) {
    while (frame()) {}
}
