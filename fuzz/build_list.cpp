// The build list: scene files in build order.
#include "FuzzSupport.h"
#include "platform/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    std::string path = Fuzz::writeScratch(data, size, "build.json");
    Fuzz::tolerate([&] {
        engine.scenes().loadBuildList(path);
        // Each entry is looked up again by its own text, so the index search runs on whatever
        // strings the input supplied.
        for (const std::string& scene : engine.scenes().buildList()) engine.scenes().buildIndexOf(scene);
    });
    return 0;
}
