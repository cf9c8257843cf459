#include "platform/core/Log.h"

#include <cctype>
#include <iostream>

#include "platform/core/Engine.h"

namespace {
const char* const replacement = "\xef\xbf\xbd";  // U+FFFD

// The length of the well-formed UTF-8 sequence at `at` (two to four bytes:
// no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t sequenceLength(const unsigned char* at, size_t left) {
    auto follows = [&](size_t offset, unsigned char low, unsigned char high) {
        return offset < left && at[offset] >= low && at[offset] <= high;
    };
    unsigned char lead = at[0];
    auto tail = [&](size_t length, unsigned char low, unsigned char high) -> size_t {
        if (!follows(1, low, high)) return 0;
        for (size_t i = 2; i < length; ++i)
            if (!follows(i, 0x80, 0xBF)) return 0;
        return length;
    };
    if (lead >= 0xC2 && lead <= 0xDF) return tail(2, 0x80, 0xBF);
    if (lead == 0xE0) return tail(3, 0xA0, 0xBF);
    if (lead == 0xED) return tail(3, 0x80, 0x9F);
    if (lead >= 0xE1 && lead <= 0xEF) return tail(3, 0x80, 0xBF);
    if (lead == 0xF0) return tail(4, 0x90, 0xBF);
    if (lead >= 0xF1 && lead <= 0xF3) return tail(4, 0x80, 0xBF);
    if (lead == 0xF4) return tail(4, 0x80, 0x8F);
    return 0;
}

bool schemeCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }
}  // namespace

namespace LogText {
std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            // Line breaks and tabs would split the line or its fields.
            if (c == '\n' || c == '\r' || c == '\t') out += ' ';
            else if (c < 0x20 || c == 0x7F) out += replacement;
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t length = sequenceLength(bytes + i, text.size() - i);
        bool control = length == 2 && c == 0xC2 && bytes[i + 1] < 0xA0;  // U+0080 to U+009F
        if (length == 0 || control) {
            out += replacement;
            i += length == 0 ? 1 : length;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string withoutPasswords(const std::string& text) {
    std::string out = text;
    for (size_t mark = out.find("://"); mark != std::string::npos; mark = out.find("://", mark + 3)) {
        if (mark == 0 || !schemeCharacter(out[mark - 1])) continue;
        size_t start = mark + 3;
        size_t end = out.find_first_of("/?#\\ \"'<>", start);
        if (end == std::string::npos) end = out.size();
        size_t at = out.rfind('@', end - 1);
        if (at == std::string::npos || at < start || end == start) continue;
        out.replace(start, at - start, "***");
    }
    return out;
}
}  // namespace LogText

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void Log::write(Level level, const std::string& original) {
    // One line of readable text per entry, whatever outside bytes it holds,
    // and never a password that came inside an address.
    std::string text = LogText::printable(LogText::withoutPasswords(original));
    const char* mark = level == Level::Info ? "I" : "E";
    std::string line = std::to_string(frame_) + "\t" + mark + "\t" + text + "\n";
    if (echo_) std::cerr << line;
    if (file_.is_open()) {
        file_ << line;
        file_.flush();
    }
    if (capture_) captured_.push_back({frame_, level, text});
}

bool Log::contains(const std::string& text) const { return count(text) > 0; }

size_t Log::count(const std::string& text) const {
    size_t n = 0;
    for (const Line& line : captured_) {
        if (line.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

namespace Debug {
void Log(const std::string& text) { Engine::current().log().write(Log::Level::Info, text); }
void LogError(const std::string& text) { Engine::current().log().write(Log::Level::Error, text); }
}  // namespace Debug
