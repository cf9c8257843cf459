// The run time's information and error log. Each line carries the frame
// number; lines go to standard error and, when set, to the --log file.
// Each line is made one line of valid UTF-8 without secrets first (see
// LogText::clean).
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

class Log {
public:
    enum class Level { Info, Error };
    struct Line {
        uint64_t frame;
        Level level;
        std::string text;
    };

    bool openFile(const std::string& path);
    void write(Level level, const std::string& text);
    void setFrame(uint64_t frame) { frame_ = frame; }
    void setEcho(bool echo) { echo_ = echo; }
    // Keeps every line in memory too (tests read them back).
    void setCapture(bool capture) { capture_ = capture; }
    const std::vector<Line>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;

private:
    uint64_t frame_ = 0;
    bool echo_ = true;
    bool capture_ = false;
    std::ofstream file_;
    std::vector<Line> captured_;
};

// What the log does to every line, for texts that leave the game another
// way (an error text shown or stored).
namespace LogText {
// Invalid UTF-8 and control characters become U+FFFD (line breaks and tabs
// a space).
std::string printable(const std::string& text);
// The user and password of each address in the text, and every query
// value of a web (http, https) one, become "***"; host, port, path and
// parameter names stay:
// "http://user:pass@host/x?token=abc&v=2" -> "http://***@host/x?token=***&v=***".
std::string withoutSecrets(const std::string& text);
// Both of the above: what every log line and every message on standard
// error goes through.
std::string clean(const std::string& text);
}  // namespace LogText

namespace Debug {
void Log(const std::string& text);
void LogError(const std::string& text);
}  // namespace Debug
