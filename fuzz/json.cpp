// The data-file text reader: every text either reads to what the JSON
// library reads, or is refused with an error that names the file. Any other
// exception (the library's own, with no file named) aborts.
#include <cstdio>

#include "FuzzSupport.h"

namespace {
[[noreturn]] void finding(const std::string& text, const std::string& how) {
    std::fprintf(stderr, "%s on: %s\n", how.c_str(), text.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = Fuzz::text(data, size);
    try {
        Json read = parseDataText(text, "fuzz.json");
        if (read.dump() != Json::parse(text).dump()) finding(text, "read other values than the library");
    } catch (const DataError& error) {
        if (std::string(error.what()).rfind("fuzz.json: ", 0) != 0) finding(text, "an error without the file's name");
    } catch (const std::exception& error) {
        finding(text, std::string("an exception of the library got out: ") + error.what());
    }
    return 0;
}
