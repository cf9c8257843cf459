// File helpers: whole-file reads and atomic writes (temporary file, then
// rename), so a crash or a full disk never leaves a torn file behind.
#pragma once

#include <optional>
#include <string>

namespace Files {
std::optional<std::string> read(const std::string& path);
// False (and the old file untouched) when the write fails.
bool writeAtomically(const std::string& path, const std::string& contents);
bool exists(const std::string& path);
bool makeDirectories(const std::string& path);
}  // namespace Files
