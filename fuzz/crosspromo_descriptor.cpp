// Cross-promotion descriptors: the versioned list of apps, downloaded or cached.
#include "FuzzSupport.h"
#include "crosspromo/PromoHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::engine();
    // The parse reads only the log prefix and whether the own entry stays.
    const PromoProfile profile{"Fuzz: ", nullptr, nullptr, nullptr, nullptr, false, false};
    Fuzz::tolerate([&] { PromoHandler::parseDescriptor(Fuzz::text(data, size), profile); });
    return 0;
}
