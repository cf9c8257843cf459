#include "platform/core/MainLoop.h"

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {}
}
