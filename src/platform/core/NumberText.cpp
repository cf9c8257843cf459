#include "platform/core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace numbertext {
namespace portable {
// strtod and printf follow the C locale here: nothing in the game sets another.
bool parseDouble(const char* first, const char* last, double& out) {
    if (first == last) return false;
    std::string text(first, last);
    // from_chars takes no leading blanks, '+' or hexadecimal: neither do we.
    char lead = text[0];
    if (lead == ' ' || lead == '\t' || lead == '\n' || lead == '\r' || lead == '\f' || lead == '\v' || lead == '+')
        return false;
    if (text.find_first_of("xX") != std::string::npos) return false;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = parsed;
    return true;
}

std::string shortest(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back, then the shorter of
    // the plain and the exponent form, plain on a tie.
    char scientific[64];
    int digits = 1;
    for (; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof(scientific), "%.*e", digits - 1, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    const char* mark = std::strchr(scientific, 'e');
    int exponent = mark ? std::atoi(mark + 1) : 0;
    char plain[400];
    std::snprintf(plain, sizeof(plain), "%.*f", std::max(0, digits - 1 - exponent), value);
    return std::strlen(plain) <= std::strlen(scientific) ? plain : scientific;
}
}  // namespace portable

#if defined(__cpp_lib_to_chars)
bool parseDouble(const char* first, const char* last, double& out) {
    auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last && first != last;
}

std::string shortest(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (error != std::errc()) return std::to_string(value);
    return std::string(buffer, end);
}
#else
bool parseDouble(const char* first, const char* last, double& out) { return portable::parseDouble(first, last, out); }
std::string shortest(double value) { return portable::shortest(value); }
#endif
}  // namespace numbertext
