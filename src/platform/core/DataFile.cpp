#include "platform/core/DataFile.h"

#include "platform/core/Files.h"
#include "platform/core/InputLimits.h"
#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace {
std::string compose(const DataLocation& where, const std::string& reason) {
    std::string text = where.file;
    auto part = [&](const std::string& piece) {
        if (piece.empty()) return;
        text += text.empty() ? "" : ": ";
        text += piece;
    };
    if (!where.object.empty())
        part(where.objectKind.empty() ? where.object : where.objectKind + " '" + where.object + "'");
    if (!where.component.empty()) {
        part("component " + where.component);
        if (!where.field.empty()) part("field '" + where.field + "'");
    } else if (!where.field.empty()) {
        part("'" + where.field + "'");
    }
    part(reason);
    return text;
}
}  // namespace

namespace dataText {
// The quick reader: a strict JSON reader for the common case, straight
// into the values the readers use. Anything it does not take (a syntax
// error, a byte-order mark, a number out of range, lists nested too deep)
// goes to the full parser, which then gives the answer and its message, so
// what a file means and how a broken one fails stay the same.
class QuickReader {
public:
    explicit QuickReader(const std::string& text) : at_(text.data()), end_(text.data() + text.size()) {}

    bool read(Json& out) {
        space();
        if (!value(out, 0)) return false;
        space();
        return at_ == end_;
    }

    bool piece(Json& out) {
        space();
        return value(out, depth_);
    }
    bool enter(char open) {
        space();
        if (at_ == end_ || *at_ != open || depth_ + 1 > InputLimits::maxNesting) return false;
        ++at_;
        ++depth_;
        first_ = true;
        return true;
    }
    bool nextKey(std::string& key, bool& done) {
        if (!close('}', done)) return false;
        if (done) return true;
        if (at_ == end_ || *at_ != '"' || !string(key)) return false;
        space();
        return next(':');
    }
    bool nextItem(bool& done) { return close(']', done); }
    bool atEnd() {
        space();
        return at_ == end_ && depth_ == 0;
    }

private:
    // Before the next member or item: the end of the list or object, or the
    // comma that must come between two.
    bool close(char end, bool& done) {
        space();
        done = next(end);
        if (done) {
            --depth_;
            first_ = false;
            return true;
        }
        if (!first_ && !next(',')) return false;
        first_ = false;
        space();
        return true;
    }
    void space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }
    bool next(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool value(Json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return object(out, depth + 1);
            case '[': return list(out, depth + 1);
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': return word("true", out, true);
            case 'f': return word("false", out, false);
            case 'n': return word("null", out, nullptr);
            default: return number(out);
        }
    }

    template <class T>
    bool word(std::string_view text, Json& out, T meaning) {
        if (static_cast<size_t>(end_ - at_) < text.size() || std::string_view(at_, text.size()) != text) return false;
        at_ += text.size();
        out = meaning;
        return true;
    }

    bool object(Json& out, int depth) {
        if (depth > InputLimits::maxNesting) return false;
        ++at_;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        space();
        if (next('}')) return true;
        for (;;) {
            std::string key;
            if (at_ == end_ || *at_ != '"' || !string(key)) return false;
            space();
            if (!next(':')) return false;
            space();
            Json item;
            if (!value(item, depth)) return false;
            // A repeated key keeps its last value. Files keep their keys in
            // order, so the end is the place to look first.
            members.insert_or_assign(members.end(), std::move(key), std::move(item));
            space();
            if (next('}')) return true;
            if (!next(',')) return false;
            space();
        }
    }

    bool list(Json& out, int depth) {
        if (depth > InputLimits::maxNesting) return false;
        ++at_;
        // Items gather on one stack shared by every list, so each list
        // takes its memory once, at its size.
        const size_t first = pending_.size();
        space();
        if (!next(']')) {
            for (;;) {
                Json item;
                if (!value(item, depth)) return false;
                pending_.push_back(std::move(item));
                space();
                if (next(']')) break;
                if (!next(',')) return false;
                space();
            }
        }
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(pending_.size() - first);
        std::move(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end(), std::back_inserter(items));
        pending_.resize(first);
        return true;
    }

    bool number(Json& out) {
        const char* start = at_;
        bool negative = next('-');
        if (at_ == end_ || !digit(*at_)) return false;
        if (*at_ == '0') ++at_;
        else
            while (at_ != end_ && digit(*at_)) ++at_;
        bool whole = true;
        if (next('.')) {
            if (at_ == end_ || !digit(*at_)) return false;
            while (at_ != end_ && digit(*at_)) ++at_;
            whole = false;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !digit(*at_)) return false;
            while (at_ != end_ && digit(*at_)) ++at_;
            whole = false;
        }
        // Whole numbers keep their sign as their kind; one too large for
        // 64 bits is read as a fraction, as the full parser does.
        if (whole && negative) {
            int64_t parsed = 0;
            if (std::from_chars(start, at_, parsed).ec == std::errc()) {
                out = parsed;
                return true;
            }
        } else if (whole) {
            uint64_t parsed = 0;
            if (std::from_chars(start, at_, parsed).ec == std::errc()) {
                out = parsed;
                return true;
            }
        }
        double parsed = 0;
        if (!numbertext::parseDouble(start, at_, parsed) || !std::isfinite(parsed)) return false;
        out = parsed;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool unit(unsigned& out) {
        if (end_ - at_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            int h = hex(*at_++);
            if (h < 0) return false;
            out = out * 16 + static_cast<unsigned>(h);
        }
        return true;
    }
    bool escape(std::string& text) {
        if (at_ == end_) return false;
        char c = *at_++;
        switch (c) {
            case '"': case '\\': case '/': text += c; return true;
            case 'b': text += '\b'; return true;
            case 'f': text += '\f'; return true;
            case 'n': text += '\n'; return true;
            case 'r': text += '\r'; return true;
            case 't': text += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        unsigned code = 0;
        if (!unit(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (!next('\\') || !next('u') || !unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }
    // One well-formed UTF-8 sequence of two to four bytes (no overlong
    // forms, no surrogates, nothing past U+10FFFF).
    bool sequence() {
        auto byte = [&](int offset) { return static_cast<unsigned char>(at_[offset]); };
        auto follows = [&](int offset, unsigned char low, unsigned char high) {
            return at_ + offset < end_ && byte(offset) >= low && byte(offset) <= high;
        };
        unsigned char lead = byte(0);
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = follows(1, 0x80, 0xBF) ? 2 : 0;
        else if (lead == 0xE0) length = follows(1, 0xA0, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
        else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            length = follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) ? 3 : 0;
        else if (lead == 0xED) length = follows(1, 0x80, 0x9F) && follows(2, 0x80, 0xBF) ? 3 : 0;
        else if (lead == 0xF0) length = follows(1, 0x90, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        else if (lead >= 0xF1 && lead <= 0xF3)
            length = follows(1, 0x80, 0xBF) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        else if (lead == 0xF4) length = follows(1, 0x80, 0x8F) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
        at_ += length;
        return length > 0;
    }
    bool string(std::string& text) {
        ++at_;
        const char* run = at_;
        for (;;) {
            while (at_ != end_) {
                unsigned char c = static_cast<unsigned char>(*at_);
                if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
                ++at_;
            }
            if (at_ == end_) return false;
            char c = *at_;
            if (c == '"') {
                text.append(run, at_);
                ++at_;
                return true;
            }
            if (c == '\\') {
                text.append(run, at_);
                ++at_;
                if (!escape(text)) return false;
                run = at_;
            } else if (static_cast<unsigned char>(c) < 0x20 || !sequence()) {
                return false;
            }
        }
    }

    const char* at_;
    const char* end_;
    std::vector<Json> pending_;
    // Taking a text apart piece by piece (JsonCursor).
    int depth_ = 0;
    bool first_ = false;
};
}  // namespace dataText

using dataText::QuickReader;

JsonCursor::JsonCursor(const std::string& text) : reader_(std::make_unique<QuickReader>(text)) {}
JsonCursor::~JsonCursor() = default;
bool JsonCursor::value(Json& out) { return reader_->piece(out); }
bool JsonCursor::enterObject() { return reader_->enter('{'); }
bool JsonCursor::nextKey(std::string& key, bool& done) { return reader_->nextKey(key, done); }
bool JsonCursor::enterList() { return reader_->enter('['); }
bool JsonCursor::nextItem(bool& done) { return reader_->nextItem(done); }
bool JsonCursor::atEnd() { return reader_->atEnd(); }

DataError::DataError(DataLocation where, const std::string& reason)
    : std::runtime_error(compose(where, reason)), where_(std::move(where)), reason_(reason) {}

Json parseDataText(const std::string& text, const std::string& source) {
    Json quick;
    if (QuickReader(text).read(quick)) return quick;
    // Checked before the parse: the readers walk what they read recursively.
    if (InputLimits::nestingDepth(text) > InputLimits::maxNesting)
        throw DataError({source}, "lists and objects nested deeper than " + std::to_string(InputLimits::maxNesting) +
                                      " levels");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw DataError({source}, std::string("malformed JSON: ") + error.what());
    }
}

std::string readDataText(const std::string& path) {
    // Looked at before it is opened: a folder, a pipe or a device would fail
    // late, block or never end.
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_directory(status)) throw DataError({path}, "is a folder, not a file");
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw DataError({path}, "is not a plain file");
    auto size = std::filesystem::file_size(path, error);
    if (!error && size > InputLimits::maxDataFileBytes)
        throw DataError({path}, "is larger than " + std::to_string(InputLimits::maxDataFileBytes) + " bytes");
    std::optional<std::string> text = Files::read(path);
    if (!text) throw DataError({path}, "cannot be read");
    return std::move(*text);
}

Json readDataFile(const std::string& path) { return parseDataText(readDataText(path), path); }
