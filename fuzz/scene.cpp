// Scene files: read, checked, then built into objects that are not yet in a
// scene (nothing runs), which applies every field through its setter. The
// reader streams the text, so a text it accepts must be one the JSON
// library accepts too.
#include "FuzzSupport.h"
#include "platform/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    std::string path = Fuzz::writeScratch(data, size, "scene.json");
    Fuzz::tolerate([&] {
        AssetCache cache(engine.assetsDir());  // fresh, so no template outlives its input
        auto asset = cache.loadScene(path);
        if (!Json::accept(std::string(reinterpret_cast<const char*>(data), size))) std::abort();
        PreparedScene prepared = prepareScene(*asset);
    });
    return 0;
}
