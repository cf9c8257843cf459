// Animation controllers: parameters, clips of curves, states and transitions.
#include "FuzzSupport.h"
#include "platform/animation/Animator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::engine();
    std::string path = Fuzz::writeScratch(data, size, "controller.json");
    Fuzz::tolerate([&] { AnimatorController::load(path); });
    return 0;
}
