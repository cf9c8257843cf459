// Input scripts (--input): presses, moves, releases and swipes by time.
#include "FuzzSupport.h"
#include "platform/core/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::tolerate([&] { ScriptedInput::parse(Fuzz::text(data, size), "fuzz.input.json"); });
    return 0;
}
