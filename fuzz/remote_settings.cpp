// Remote settings documents, read the way a cached download is read.
#include "FuzzSupport.h"
#include "platform/services/RemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Fuzz::engine();
    Fuzz::writeScratch(data, size, std::string("data/") + RemoteSettingsService::cacheFileName);
    Fuzz::tolerate([&] {
        RemoteSettingsService service(engine);  // fresh: start() reads the cache once
        service.start();
        service.getBool("block_ad");
    });
    return 0;
}
