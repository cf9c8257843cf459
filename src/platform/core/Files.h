// File helpers: whole-file reads and atomic writes (temporary file, then
// rename), so a crash or a full disk never leaves a torn file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Files {
std::optional<std::string> read(const std::string& path);
// The one way files are written (screenshots, dumps, caches, settings):
// a temporary file beside the target, flushed to disk, then renamed over
// it. False (with the reason in *error, and the old file untouched) when
// any step fails; the temporary file never stays behind.
bool writeAtomically(const std::string& path, const void* data, size_t size, std::string* error = nullptr);
inline bool writeAtomically(const std::string& path, const std::string& contents, std::string* error = nullptr) {
    return writeAtomically(path, contents.data(), contents.size(), error);
}
// Removes the temporary files that writes into `directory` left behind when
// their process ended mid-write (a crash, a kill): only names of our own
// form, and only of processes that are gone. Returns how many went.
size_t removeStaleTemporaries(const std::string& directory);
bool exists(const std::string& path);
bool makeDirectories(const std::string& path);
}  // namespace Files
