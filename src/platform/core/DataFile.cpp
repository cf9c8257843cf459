#include "platform/core/DataFile.h"

#include "platform/core/Files.h"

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
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw DataError({source}, std::string("malformed JSON: ") + error.what());
    }
}

Json readDataFile(const std::string& path) {
    std::optional<std::string> text = Files::read(path);
    if (!text) throw DataError({path}, "cannot be read");
    return parseDataText(*text, path);
}
