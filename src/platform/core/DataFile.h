// Reading a data file: the whole file through `Files::read`, then the JSON
// parse. Every data reader (scenes, templates, data assets, animation
// controllers, sprite descriptions, project settings, input scripts) starts
// here and goes on with `RecordReader`, so a limit on files or values is
// checked in one place for all of them. Only readers include this header:
// it brings the JSON library.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/core/DataError.h"
#include "platform/core/FieldCodec.h"

// Throws DataError naming `path` when the file cannot be read or is not JSON.
Json readDataFile(const std::string& path);
// The same for text already in memory; `source` names it in errors.
Json parseDataText(const std::string& text, const std::string& source);
// The file's text, with the checks of readDataFile but not parsed.
std::string readDataText(const std::string& path);

namespace dataText {
class QuickReader;
}

// A strict reader that takes JSON text apart as it goes, for readers that
// fill their own description without a tree in between. Every call returns
// false for anything it does not take (a syntax error, nesting past the
// limit, a byte-order mark, a number out of range): the caller then reads
// the text through parseDataText, which gives the answer and its message.
class JsonCursor {
public:
    explicit JsonCursor(const std::string& text);
    ~JsonCursor();
    bool value(Json& out);  // one whole value, whatever it is
    bool enterObject();
    // The next key of the object entered last, or `done` at its end.
    bool nextKey(std::string& key, bool& done);
    bool enterList();
    // Whether the list entered last goes on (`done` at its end).
    bool nextItem(bool& done);
    bool atEnd();  // nothing but space left, every list and object closed

private:
    std::unique_ptr<dataText::QuickReader> reader_;
};
