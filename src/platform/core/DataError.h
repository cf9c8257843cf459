// The one error every data-file reader throws (scene, template, animation
// controller, sprite, project settings, input script): it names the file,
// the object in it (a scene object's path, "event 3" of an input script,
// "state 'Idle'" of a controller), the component for a component field, and
// the field, so a designer finds the fault without a debugger.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

struct DataLocation {
    DataLocation(std::string file = "", std::string object = "", std::string objectKind = "object",
                 std::string component = "", std::string field = "")
        : file(std::move(file)),
          object(std::move(object)),
          objectKind(std::move(objectKind)),
          component(std::move(component)),
          field(std::move(field)) {}

    std::string file;
    std::string object;  // printed as "<objectKind> '<object>'", or as it is without a kind
    std::string objectKind;
    std::string component;
    std::string field;
};

class DataError : public std::runtime_error {
public:
    DataError(DataLocation where, const std::string& reason);
    const DataLocation& where() const { return where_; }
    const std::string& reason() const { return reason_; }

private:
    DataLocation where_;
    std::string reason_;
};

// A value that failed inside a file, before the reader knows which file:
// readers add the location and throw DataError.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
