#include "platform/core/MainLoop.h"

void runFrames(std::function<bool()> frame) {
    while (frame()) {
    }
}
