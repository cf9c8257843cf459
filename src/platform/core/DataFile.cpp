/*
 * Turns a path or a text into parse events or a Json tree, and each fault found on the way into a
 * DataError that says where it is. A file passes the checks of readDataText, is read whole, and
 * goes through parseDataEvents, which feeds a DataHandler; parseDataText uses one that builds the
 * tree. The parser reports a fault to the handler, which keeps it and stops the parse, and
 * parseDataEvents throws once the parser has returned.
 */
#include "platform/core/DataFile.h"

#include "platform/core/Files.h"
#include "platform/core/InputLimits.h"

#include <filesystem>
#include <vector>

namespace {
// Joins the known parts with ": " and leaves out empty ones. File a.json, object Door of kind
// object, component Body, field mass and reason "is negative" give "a.json: object 'Door':
// component Body: field 'mass': is negative"; without the component the field is just 'mass'.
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
// Walks a text the parser refused for a value out of range, to say which
// field held it: the innermost key open at the fault. Only for the error.
struct FaultFinder : nlohmann::json_sax<Json> {
    std::vector<std::string> keys;  // one per object open; "" before its first key
    std::string field, token;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys.emplace_back();
        return true;
    }
    bool key(string_t& name) override {
        keys.back() = name;
        return true;
    }
    bool end_object() override {
        // The outer object's last key is innermost again.
        keys.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string& last, const nlohmann::detail::exception&) override {
        // Lists add no entry, so a number in a list is reported under the list's key: in
        // {"a":{"b":[1,1e999]}} the keys are a, b and the field is b. Outside any object the field
        // stays empty.
        if (!keys.empty()) field = keys.back();
        token = last;
        return false;
    }
};
}  // namespace

// The base is built first, so the message is composed before `where` is moved into its field.
DataError::DataError(DataLocation where, const std::string& reason)
    : std::runtime_error(compose(where, reason)), where_(std::move(where)), reason_(reason) {}

bool DataHandler::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    errorId_ = error.id;
    error_ = error.what();
    return false;
}

void parseDataEvents(const std::string& text, const std::string& source, DataHandler& handler) {
    // Checked before the parse: the readers walk what they read recursively.
    if (InputLimits::nestingDepth(text) > InputLimits::maxNesting)
        throw DataError({source},
                        "lists and objects nested deeper than " + std::to_string(InputLimits::maxNesting) + " levels");
    // A handler may serve several parses; the id of an earlier fault must not decide this one.
    handler.errorId_ = 0;
    // Events before a fault have already reached the handler, so it may hold half a value when
    // this function throws.
    if (Json::sax_parse(text, &handler)) return;
    // nlohmann's id for a number that overflows a double (1e999).
    constexpr int numberOverflow = 406;
    if (handler.errorId_ == numberOverflow) {
        // Read again to name its field.
        FaultFinder finder;
        // The result is ignored: the same text stops at the same number, and only the finder's
        // field and token are wanted.
        Json::sax_parse(text, &finder);
        throw DataError({source, "", "object", "", finder.field},
                        "the number " + finder.token + " is beyond the range of a double");
    }
    throw DataError({source}, "malformed JSON: " + handler.error_);
}

namespace {
class TreeHandler : public DataHandler {
public:
    TreeHandler() { tree.begin(); }
    bool start_object(std::size_t) override {
        tree.open(true);
        return true;
    }
    bool key(string_t& name) override {
        tree.key(name);
        return true;
    }
    bool end_object() override {
        tree.close();
        return true;
    }
    bool start_array(std::size_t) override {
        tree.open(false);
        return true;
    }
    bool end_array() override {
        tree.close();
        return true;
    }
    ValueBuilder tree;

private:
    bool leaf(Json&& value) override {
        tree.leaf(std::move(value));
        return true;
    }
};
}  // namespace

// A fault throws before take(), so a half-built tree is never returned.
Json parseDataText(const std::string& text, const std::string& source) {
    TreeHandler handler;
    parseDataEvents(text, source, handler);
    return handler.tree.take();
}

std::string readDataText(const std::string& path) {
    // Looked at before it is opened: a folder, a pipe or a device would fail
    // late, block or never end.
    std::error_code error;
    // The error-code overloads do not throw. A path that is missing or cannot be examined passes
    // these checks and ends at "cannot be read" below.
    auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_directory(status)) throw DataError({path}, "is a folder, not a file");
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw DataError({path}, "is not a plain file");
    auto size = std::filesystem::file_size(path, error);
    // A file of exactly the limit still passes.
    if (!error && size > InputLimits::maxDataFileBytes)
        throw DataError({path}, "is larger than " + std::to_string(InputLimits::maxDataFileBytes) + " bytes");
    std::optional<std::string> text = Files::read(path);
    if (!text) throw DataError({path}, "cannot be read");
    // The text is part of the optional, so without the move the return would copy it.
    return std::move(*text);
}

Json readDataFile(const std::string& path) { return parseDataText(readDataText(path), path); }
