// Copies the data directory (an in-memory file system mounted over
// IndexedDB by the page) to the browser's storage. Copies run one at a
// time; a request made while one runs is folded into one more copy after it.
#include <emscripten.h>

#include "platform/core/DataSync.h"

// The body is JavaScript.
// clang-format off
EM_JS(void, requestBrowserSync, (), {
    if (typeof Module.tarnelSyncData === "function") Module.tarnelSyncData();
});
// clang-format on

void syncDataDirectory() { requestBrowserSync(); }
