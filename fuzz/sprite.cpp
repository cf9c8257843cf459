// Sprite descriptions: vector shapes rasterised, or an image with a rectangle.
#include "platform/presentation/Sprite.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    Fuzz::tolerate([&] {
        Json description = parseDataText(Fuzz::text(data, size), "fuzz sprite");  // as the sprite reader parses
        Sprite::FromJson(description, Fuzz::scratchFolder(), engine.assetsDir(), "fuzz");
    });
    return 0;
}
