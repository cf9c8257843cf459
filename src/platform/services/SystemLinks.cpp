// The desktop's side of the device services: links handed to the desktop's
// handler program, and the network interfaces the reachability is read from.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>

#include "platform/services/Application.h"

extern char** environ;

namespace {
bool routable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        uint32_t host = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        bool linkLocal = (host >> 16) == 0xA9FE;  // 169.254/16
        return host != 0 && (host >> 24) != 127 && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_LINKLOCAL(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a);
    }
    return false;
}

// Starts `arguments[0]` (looked up in PATH) with that argument vector; its
// standard output goes to `outputFd` when given, else nowhere.
int spawnProgram(const std::vector<std::string>& arguments, int outputFd, std::string& error) {
    // The pointers borrow the strings of `arguments`, which outlive the spawn call; the closing
    // null marks the vector's end.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno.
    if (result != 0) {
        error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return -1;
    }
    return pid;
}

std::string exitText(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended";
}
}  // namespace

SystemLinkOpener::SystemLinkOpener(Programs programs) : programs_(std::move(programs)) {}

SystemLinkOpener::~SystemLinkOpener() {
    // Handlers are left running; only their exit statuses are collected.
    for (const Running& handler : running_) ::waitpid(handler.pid, nullptr, WNOHANG);
}

bool SystemLinkOpener::hasMarketHandler() {
    if (marketHandler_) return *marketHandler_;
    // Set before anything can fail, so a failed query is remembered as "no" and the program is
    // started at most once per opener.
    marketHandler_ = false;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    std::string error;
    int pid = spawnProgram({programs_.query, "query", "default", "x-scheme-handler/market"}, pipeEnds[1], error);
    ::close(pipeEnds[1]);
    std::string answer;
    if (pid > 0) {
        // A desktop query answers at once; never hold the frame for long.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        char buffer[256];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{pipeEnds[0], POLLIN, 0};
            // A quiet 50 ms or an interrupted poll only leads back to the deadline check. Once the
            // program has closed its output, poll reports that and the read returns 0, which ends
            // the loop early.
            if (::poll(&waiting, 1, 50) <= 0) continue;
            ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        // Zero means the program has not exited yet; it is killed and then waited for, so no
        // zombie is left behind.
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    ::close(pipeEnds[0]);
    // Any text besides white space counts as a handler's name.
    marketHandler_ = answer.find_first_not_of(" \t\r\n") != std::string::npos;
    return *marketHandler_;
}

std::string SystemLinkOpener::handedLink(const std::string& url) {
    std::string webPage = storeWebPageOf(url);
    // The market query runs only when the link has a differing web page; other links pass through
    // unchanged and start no query.
    if (webPage != url && !hasMarketHandler()) return webPage;
    return url;
}

bool SystemLinkOpener::open(const std::string& url, std::string& error) {
    std::string link = handedLink(url);
    int pid = spawnProgram({programs_.open, link}, -1, error);
    if (pid < 0) return false;
    // Success here means only that the handler was started. Its exit status is learned later, in
    // reap().
    running_.push_back({pid, link});
    return true;
}

std::vector<std::string> SystemLinkOpener::reap() {
    std::vector<std::string> failures;
    for (size_t i = 0; i < running_.size();) {
        int status = 0;
        // Still running: kept for a later call, since WNOHANG never blocks the frame.
        if (::waitpid(running_[i].pid, &status, WNOHANG) == 0) {
            ++i;
            continue;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back("the system's handler could not open the link '" + running_[i].link + "' (" +
                               exitText(status) + ")");
        // The next entry slides into place i, so i is not advanced: with three handlers and the
        // second finished, the third is looked at next, again at index 1.
        running_.erase(running_.begin() + static_cast<long>(i));
    }
    return failures;
}

std::vector<NetworkInterfaceInfo> listNetworkInterfaces() {
    std::map<std::string, NetworkInterfaceInfo> byName;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        // getifaddrs lists an interface once per address, so entries of one name are merged here.
        // An interface with a link-local and a routable address gives one record.
        NetworkInterfaceInfo& info = byName[entry->ifa_name];
        info.name = entry->ifa_name;
        info.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        info.loopback = entry->ifa_flags & IFF_LOOPBACK;
        // Only ever set to true, so a later unroutable address does not undo it. An entry may have
        // no address at all.
        if (entry->ifa_addr && routable(entry->ifa_addr)) info.routableAddress = true;
    }
    freeifaddrs(list);
    std::vector<NetworkInterfaceInfo> result;
    // The map's order makes the result sorted by name.
    for (auto& [name, info] : byName) result.push_back(info);
    return result;
}
