/*
 * Reads whole files into memory and replaces files by way of a temporary one, so a reader of the
 * target path sees either the old contents or the new. A write fills a uniquely named file in the
 * target's folder, flushes it and renames it over the target. That name carries the writer's
 * process id, which the cleanup parses back out to learn whether the writer has ended. The naming
 * in the writer and in the parser must therefore change together.
 */
#include "platform/core/Files.h"

#include "platform/core/DataSync.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Files {
std::optional<std::string> read(const std::string& path) {
    // Plain files only: a pipe would block the reader, a device never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream contents;
    // An empty file inserts no characters and sets the fail bit on contents, yet str() still gives
    // an empty string, so an empty file stays distinct from an unreadable one.
    contents << in.rdbuf();
    return contents.str();
}

namespace {
bool failed(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool writeAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    // Unique per process and per write, so two writers (threads or
    // processes) of the same file never share a temporary file.
    static std::atomic<unsigned> serial{0};
    std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    // O_EXCL refuses a name that already exists, so a leftover file is not overwritten.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failed(error, "cannot create", temporary);
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    // write may take fewer bytes than asked: if 4 of 10 go through, the next turn offers 6 from
    // offset 4. An interrupted call is simply repeated.
    while (written < size) {
        ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close and remove, as either may change errno.
            failed(error, "cannot write", temporary);
            ::close(fd);
            std::remove(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename; otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    if (::fsync(fd) != 0) {
        failed(error, "cannot flush", temporary);
        ::close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        failed(error, "cannot close", temporary);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        failed(error, "cannot replace", path);
        std::remove(temporary.c_str());
        return false;
    }
    // The rename itself lasts only once the folder is on disk too.
    std::string folder = std::filesystem::path(path).parent_path().string();
    int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    syncDataDirectory();
    return true;
}

namespace {
// The process id in a name of the form "<target>.tmp<pid>-<serial>", or 0.
pid_t temporaryOwner(const std::string& name) {
    size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0) return 0;
    size_t dash = name.find('-', mark + 4);
    auto digits = [&](size_t from, size_t to) {
        if (from >= to) return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    // For "a.png.tmp123-4" mark is 5 and dash is 12, so the owner is 123. At most nine digits
    // pass, which keeps the number within a 32-bit pid_t.
    if (dash == std::string::npos || !digits(mark + 4, dash) || !digits(dash + 1, name.size()) || dash - mark - 4 > 9)
        return 0;
    return static_cast<pid_t>(std::stol(name.substr(mark + 4, dash - mark - 4)));
}
}  // namespace

size_t removeStaleTemporaries(const std::string& directory) {
    size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entries(directory, error), end; !error && entries != end;
         entries.increment(error)) {
        pid_t owner = temporaryOwner(entries->path().filename().string());
        std::error_code unreadable;
        if (owner <= 0 || owner == ::getpid() || !entries->is_regular_file(unreadable)) continue;
        // A process that still runs (ours or another user's) may be writing it.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (std::filesystem::remove(entries->path(), ignored)) ++removed;
    }
    return removed;
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool makeDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Judged by the outcome, since create_directories returns false for a folder that was already
    // there.
    return !error && std::filesystem::is_directory(path, error);
}
}  // namespace Files
