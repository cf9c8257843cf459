// Reading a data file: the whole file through `Files::read`, then the JSON
// parse. Every data reader (scenes, templates, data assets, animation
// controllers, sprite descriptions, project settings, input scripts) starts
// here and goes on with `RecordReader`, so a limit on files or values is
// checked in one place for all of them. Only readers include this header:
// it brings the JSON library.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "platform/core/DataError.h"
#include "platform/core/FieldCodec.h"

// Throws DataError naming `path` when the file cannot be read or is not JSON.
Json readDataFile(const std::string& path);
// The same for text already in memory; `source` names it in errors.
Json parseDataText(const std::string& text, const std::string& source);
// The file's text, with the checks of readDataFile but not parsed.
std::string readDataText(const std::string& path);
