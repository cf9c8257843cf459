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

// The events of one parse in file order: the one reader every data file goes
// through. A handler keeps what it needs as the text streams by; the
// text's own faults (malformed, a number beyond a double, nesting too deep)
// become a DataError naming `source` (and, for a number, its field).
class DataHandler : public nlohmann::json_sax<Json> {
public:
    bool binary(binary_t&) override { return false; }  // never in a text
    // Every scalar arrives here, whatever its JSON type.
    virtual bool leaf(Json&& value) = 0;
    bool null() override { return leaf(nullptr); }
    bool boolean(bool value) override { return leaf(value); }
    bool number_integer(number_integer_t value) override { return leaf(value); }
    bool number_unsigned(number_unsigned_t value) override { return leaf(value); }
    bool number_float(number_float_t value, const string_t&) override { return leaf(value); }
    bool string(string_t& value) override { return leaf(std::move(value)); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override;

private:
    friend void parseDataEvents(const std::string&, const std::string&, DataHandler&);
    int errorId_ = 0;
    std::string error_;
};
void parseDataEvents(const std::string& text, const std::string& source, DataHandler& handler);

// Builds one value from the events given to it: a whole small file, or one
// field's list or record inside a larger one.
class ValueBuilder {
public:
    // Starts a value; the events below go to it until `done()`.
    void begin() {
        value_ = Json();
        open_.clear();
        started_ = false;
    }
    bool done() const { return started_ && open_.empty(); }
    Json take() { return std::move(value_); }

    void leaf(Json&& value) { place(std::move(value)); }
    void key(std::string& name) { key_ = std::move(name); }
    void open(bool object) { open_.push_back(place(object ? Json::object() : Json::array())); }
    void close() { open_.pop_back(); }

private:
    Json* place(Json&& value) {
        if (!started_) {
            started_ = true;
            value_ = std::move(value);
            return &value_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    Json value_;
    std::vector<Json*> open_;
    std::string key_;
    bool started_ = false;
};

// Throws DataError naming `path` when the file cannot be read or is not JSON.
Json readDataFile(const std::string& path);
// The same for text already in memory; `source` names it in errors.
Json parseDataText(const std::string& text, const std::string& source);
// The file's text, with the checks of readDataFile but not parsed.
std::string readDataText(const std::string& path);
