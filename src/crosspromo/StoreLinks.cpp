/*
 * Builds store links from ids, giving one only after isPackageIdentifier has accepted the id. Both
 * link functions run the same test and differ just in the prefix.
 */
#include "crosspromo/StoreLinks.h"

#include "platform/core/PercentEncoding.h"

namespace StoreLinks {
namespace {
// Plain range tests do not depend on the locale, and bytes outside ASCII fail whether char is
// signed or not.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool isPackageIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    int segments = 0;
    bool atSegmentStart = true;
    for (char c : id) {
        if (c == '.') {
            if (atSegmentStart) return false;
            atSegmentStart = true;
            continue;
        }
        if (atSegmentStart) {
            if (!isAsciiLetter(c)) return false;
            ++segments;
            atSegmentStart = false;
            continue;
        }
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    // A trailing dot leaves atSegmentStart set and fails. "com.example.game" ends with 3 segments
    // and passes, while "game" has 1 and fails.
    return !atSegmentStart && segments >= 2;
}

std::string encodeQueryValue(const std::string& value) { return percentEncoded(value); }

std::optional<std::string> storeAppLink(const std::string& id) {
    if (!isPackageIdentifier(id)) return std::nullopt;
    return std::string(storeAppPrefix) + encodeQueryValue(id);
}

std::optional<std::string> storeWebLink(const std::string& id) {
    if (!isPackageIdentifier(id)) return std::nullopt;
    return std::string(storeWebPrefix) + encodeQueryValue(id);
}
}  // namespace StoreLinks
