// Number <-> text conversions that read and write the same digits on every
// target: std::from_chars/std::to_chars for double where the standard
// library has them, a locale-free fallback on libraries without (the
// browser build's).
#pragma once

#include <string>

namespace numbertext {
// Parses all of [first, last) as a decimal floating-point number; false if
// anything is left over or nothing is a number.
bool parseDouble(const char* first, const char* last, double& out);
// The shortest text that reads back as exactly `value`.
std::string shortest(double value);

// The fallback itself, built on every target so the desktop tests check
// the code the browser runs.
namespace portable {
bool parseDouble(const char* first, const char* last, double& out);
std::string shortest(double value);
}  // namespace portable
}  // namespace numbertext
