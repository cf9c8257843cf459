// Template (prefab) files: read and checked.
#include "FuzzSupport.h"
#include "platform/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    std::string path = Fuzz::writeScratch(data, size, "template.json");
    Fuzz::tolerate([&] {
        // Made anew for each input: every input uses the same path, so a kept template could
        // answer for a later one.
        AssetCache cache(engine.assetsDir());
        cache.loadTemplate(path);
    });
    return 0;
}
