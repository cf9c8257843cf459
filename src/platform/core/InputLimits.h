// Limits on data files read from outside (scenes, templates, sprites,
// controllers, settings, input scripts, downloads), checked before the
// text is parsed: a file that is too large or nested too deep is refused
// instead of taking the memory or the stack. docs/limits.md lists them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace InputLimits {
constexpr size_t maxDataFileBytes = 64u << 20;  // 64 MiB
constexpr int maxNesting = 200;                 // lists and objects inside each other

// How deep the lists and objects of a JSON text go (brackets inside strings
// do not count), stopping as soon as it passes `limit`.
inline int nestingDepth(const std::string& text, int limit = maxNesting) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace InputLimits
