/*
 * Formats log entries as single tab-separated lines and sends them to standard error, an open file
 * and memory, each if enabled. The Debug functions write to the current engine's log.
 */
#include "platform/core/Log.h"

#include <iostream>

#include "platform/core/Engine.h"

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return file_.is_open();
}

void Log::write(Level level, const std::string& original) {
    // One line per entry, whatever the text holds.
    std::string text = original;
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    const char* mark = level == Level::Info ? "I" : "E";
    // An error in frame 7 becomes "7", "E" and the text, separated by tabs.
    std::string line = std::to_string(frame_) + "\t" + mark + "\t" + text + "\n";
    if (echo_) std::cerr << line;
    if (file_.is_open()) {
        file_ << line;
        // Flushed per line so that entries survive a crash.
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
