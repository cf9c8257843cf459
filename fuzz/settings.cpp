// Project settings: tags, layers, collision matrix, physics step and gravity.
#include "FuzzSupport.h"
#include "platform/core/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = Fuzz::writeScratch(data, size, "project.json");
    Fuzz::tolerate([&] { ProjectSettings::load(path); });
    return 0;
}
