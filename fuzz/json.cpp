// The data-file text reader against the JSON library: every text the
// library reads must read to the same values, of the same kinds, and every
// text it refuses must be refused as malformed. A difference aborts.
#include <cmath>
#include <cstdio>

#include "FuzzSupport.h"
#include "platform/core/InputLimits.h"

namespace {
bool same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array() || a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if ((a.is_object() && ia.key() != ib.key()) || !same(ia.value(), ib.value())) return false;
        }
        return true;
    }
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

[[noreturn]] void differ(const std::string& text, const char* how) {
    std::fprintf(stderr, "the reader and the library differ (%s) on: %s\n", how, text.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = Fuzz::text(data, size);
    Json expected;
    bool accepted = true;
    try {
        expected = Json::parse(text);
    } catch (const Json::exception&) {
        accepted = false;
    }
    try {
        Json read = parseDataText(text, "fuzz.json");
        if (!accepted) differ(text, "took a text the library refuses");
        if (!same(read, expected)) differ(text, "read other values");
    } catch (const DataError&) {
        // Refusing more than the library is right only past the nesting limit.
        if (accepted && InputLimits::nestingDepth(text) <= InputLimits::maxNesting) differ(text, "refused a good text");
    } catch (const Json::exception&) {
        if (accepted) differ(text, "refused a good text");
    }
    return 0;
}
