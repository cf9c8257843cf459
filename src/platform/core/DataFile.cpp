#include "platform/core/DataFile.h"

#include "platform/core/Files.h"
#include "platform/core/InputLimits.h"

#include <filesystem>

namespace {
std::string compose(const DataLocation& where, const std::string& reason) {
    std::string text = where.file;
    auto part = [&](const std::string& piece) {
        if (piece.empty()) return;
        text += text.empty() ? "" : ": ";
        text += piece;
    };
    if (!where.object.empty())
        part(where.objectKind.empty() ? where.object : where.objectKind + " '" + where.object + "'");
    if (!where.component.empty()) {
        part("component " + where.component);
        if (!where.field.empty()) part("field '" + where.field + "'");
    } else if (!where.field.empty()) {
        part("'" + where.field + "'");
    }
    part(reason);
    return text;
}
}  // namespace

DataError::DataError(DataLocation where, const std::string& reason)
    : std::runtime_error(compose(where, reason)), where_(std::move(where)), reason_(reason) {}

Json parseDataText(const std::string& text, const std::string& source) {
    // Checked before the parse: the readers walk what they read recursively.
    if (InputLimits::nestingDepth(text) > InputLimits::maxNesting)
        throw DataError({source}, "lists and objects nested deeper than " + std::to_string(InputLimits::maxNesting) +
                                      " levels");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw DataError({source}, std::string("malformed JSON: ") + error.what());
    }
}

Json readDataFile(const std::string& path) {
    // Looked at before it is opened: a folder, a pipe or a device would fail
    // late, block or never end.
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_directory(status)) throw DataError({path}, "is a folder, not a file");
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw DataError({path}, "is not a plain file");
    auto size = std::filesystem::file_size(path, error);
    if (!error && size > InputLimits::maxDataFileBytes)
        throw DataError({path}, "is larger than " + std::to_string(InputLimits::maxDataFileBytes) + " bytes");
    std::optional<std::string> text = Files::read(path);
    if (!text) throw DataError({path}, "cannot be read");
    return parseDataText(*text, path);
}
