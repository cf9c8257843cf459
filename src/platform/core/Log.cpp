#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string_view>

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

// Where an address in running text ends: at a space, a quote or an angle
// bracket; at a closing bracket only when the text goes on after it (a
// bracket inside a value keeps the rest of the value masked).
bool endsAddress(const std::string& text, size_t at) {
    const char c = text[at];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '<' || c == '>') return true;
    if (c != ')' && c != ']') return false;
    if (at + 1 == text.size()) return true;
    const char next = text[at + 1];
    return std::isspace(static_cast<unsigned char>(next)) ||
           std::string_view(",.;:)]\"'").find(next) != std::string_view::npos;
}

bool isWebScheme(std::string scheme) {
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

// An address past its "scheme://": the user and password become "***",
// and in a web address every query value too (download tokens and keys
// travel there; a store link's app identifier is no secret); the host,
// port, path and parameter names stay, so the line still says where.
std::string maskedAddress(const std::string& rest, bool maskQuery) {
    const size_t authorityEnd = std::min(rest.find_first_of("/?#\\"), rest.size());
    const size_t at = authorityEnd == 0 ? std::string::npos : rest.rfind('@', authorityEnd - 1);
    std::string out =
        at == std::string::npos ? rest.substr(0, authorityEnd) : "***" + rest.substr(at, authorityEnd - at);
    const size_t fragment = std::min(rest.find('#', authorityEnd), rest.size());
    const size_t query = maskQuery ? rest.find('?', authorityEnd) : std::string::npos;
    if (query == std::string::npos || query > fragment) return out + rest.substr(authorityEnd);
    out += rest.substr(authorityEnd, query + 1 - authorityEnd);
    for (size_t begin = query + 1; begin <= fragment;) {
        size_t next = std::min(rest.find_first_of("&;", begin), fragment);
        std::string_view parameter(rest.data() + begin, next - begin);
        size_t equals = parameter.find('=');
        if (!parameter.empty())
            out += equals == std::string_view::npos ? std::string("***")
                                                    : std::string(parameter.substr(0, equals + 1)) + "***";
        if (next < fragment) out += rest[next];
        begin = next + 1;
    }
    return out + rest.substr(fragment);
}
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

std::string withoutSecrets(const std::string& text) {
    std::string out;
    size_t copied = 0;
    for (size_t mark = text.find("://"); mark != std::string::npos; mark = text.find("://", mark + 3)) {
        if (mark == 0 || mark < copied || !schemeCharacter(text[mark - 1])) continue;
        size_t start = mark + 3;
        size_t end = start;
        while (end < text.size() && !endsAddress(text, end)) ++end;
        size_t scheme = mark;
        while (scheme > copied && schemeCharacter(text[scheme - 1])) --scheme;
        out.append(text, copied, start - copied);
        out += maskedAddress(text.substr(start, end - start), isWebScheme(text.substr(scheme, mark - scheme)));
        copied = end;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string clean(const std::string& text) { return printable(withoutSecrets(text)); }
}  // namespace LogText

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void Log::write(Level level, const std::string& original) {
    // One line of readable text per entry, whatever outside bytes it holds,
    // and never a password or query value that came inside an address.
    std::string text = LogText::clean(original);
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

// Counts captured lines, not occurrences; lines written while capture was off are not found.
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
