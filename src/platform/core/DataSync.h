// Makes the latest writes in the data directory last on the device. On the
// desktop a write lasts once its file is closed and renamed, so this does
// nothing; the browser keeps the data directory in memory and copies it to
// its own storage (IndexedDB) when asked, coalescing requests that overlap.
#pragma once

#if defined(__EMSCRIPTEN__)
void syncDataDirectory();
#else
inline void syncDataDirectory() {}
#endif
