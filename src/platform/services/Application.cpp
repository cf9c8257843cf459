#include "platform/services/Application.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <map>

#include "platform/core/Files.h"
#include "platform/services/Random.h"
#include "platform/services/Screen.h"

extern char** environ;

namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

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

bool isCarrierInterface(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ccmni", "ppp"}) {
        if (startsWith(name, prefix)) return true;
    }
    return false;
}
}  // namespace

std::string dataDirectoryOf(Engine& engine) { return DeviceServices::of(engine).dataDirectory(); }

const std::string& DeviceServices::dataDirectory() {
    if (!dataDirectory_.empty()) return dataDirectory_;
    Engine& engine = engine_;
    std::string directory = engine.options().dataDir;
    if (directory.empty()) {
        if (char* prefPath = SDL_GetPrefPath("Orvane", "Tarnel")) {
            directory = prefPath;
            SDL_free(prefPath);
        } else {
            directory = (std::filesystem::current_path() / "tarnel-data").string();
        }
    }
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    if (!Files::makeDirectories(directory))
        engine.log().write(Log::Level::Error, "The data directory '" + directory + "' could not be created");
    if (size_t removed = Files::removeStaleTemporaries(directory))
        engine.log().write(Log::Level::Info, "Removed " + std::to_string(removed) +
                                                 " unfinished temporary file(s) from the data directory");
    dataDirectory_ = directory;
    return dataDirectory_;
}

namespace {
const std::string marketDetails = "market://details?id=";
const std::string storeWebDetails = "https://play.google.com/store/apps/details?id=";

// Starts `arguments[0]` (looked up in PATH) with that argument vector; its
// standard output goes to `outputFd` when given, else nowhere.
int spawnProgram(const std::vector<std::string>& arguments, int outputFd, std::string& error) {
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

bool isPackageIdentifier(const std::string& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

bool isOpenableLink(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string lower = lowerCase(url);
    if (startsWith(lower, "market://")) {
        return startsWith(lower, marketDetails) && isPackageIdentifier(url.substr(marketDetails.size()));
    }
    for (const char* scheme : {"http://", "https://"}) {
        std::string prefix = scheme;
        if (startsWith(lower, prefix) && lower.size() > prefix.size()) return true;
    }
    return false;
}

std::string storeWebPageOf(const std::string& url) {
    if (!startsWith(lowerCase(url), marketDetails)) return url;
    return storeWebDetails + url.substr(marketDetails.size());
}

SystemLinkOpener::SystemLinkOpener(Programs programs) : programs_(std::move(programs)) {}

SystemLinkOpener::~SystemLinkOpener() {
    // Handlers are left running; only their exit statuses are collected.
    for (const Running& handler : running_) ::waitpid(handler.pid, nullptr, WNOHANG);
}

bool SystemLinkOpener::hasMarketHandler() {
    if (marketHandler_) return *marketHandler_;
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
            if (::poll(&waiting, 1, 50) <= 0) continue;
            ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    ::close(pipeEnds[0]);
    marketHandler_ = answer.find_first_not_of(" \t\r\n") != std::string::npos;
    return *marketHandler_;
}

std::string SystemLinkOpener::handedLink(const std::string& url) {
    if (startsWith(lowerCase(url), marketDetails) && !hasMarketHandler()) return storeWebPageOf(url);
    return url;
}

bool SystemLinkOpener::open(const std::string& url, std::string& error) {
    std::string link = handedLink(url);
    int pid = spawnProgram({programs_.open, link}, -1, error);
    if (pid < 0) return false;
    running_.push_back({pid, link});
    return true;
}

std::vector<std::string> SystemLinkOpener::reap() {
    std::vector<std::string> failures;
    for (size_t i = 0; i < running_.size();) {
        int status = 0;
        if (::waitpid(running_[i].pid, &status, WNOHANG) == 0) {
            ++i;
            continue;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures.push_back("the system's handler could not open the link '" + running_[i].link + "' (" +
                               exitText(status) + ")");
        running_.erase(running_.begin() + static_cast<long>(i));
    }
    return failures;
}

NetworkReachability reachabilityFromInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
    bool carrier = false;
    for (const NetworkInterfaceInfo& entry : interfaces) {
        if (!entry.up || entry.loopback || !entry.routableAddress) continue;
        if (!isCarrierInterface(entry.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> listNetworkInterfaces() {
    std::map<std::string, NetworkInterfaceInfo> byName;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name) continue;
        NetworkInterfaceInfo& info = byName[entry->ifa_name];
        info.name = entry->ifa_name;
        info.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        info.loopback = entry->ifa_flags & IFF_LOOPBACK;
        if (entry->ifa_addr && routable(entry->ifa_addr)) info.routableAddress = true;
    }
    freeifaddrs(list);
    std::vector<NetworkInterfaceInfo> result;
    for (auto& [name, info] : byName) result.push_back(info);
    return result;
}

DeviceServices::DeviceServices(Engine& engine)
    : engine_(engine), sleepTimeout_(SleepTimeout::SystemSetting), random_(std::random_device{}()) {}

void DeviceServices::setLinkHandler(std::function<bool(const std::string&)> handler) { linkHandler_ = std::move(handler); }

bool DeviceServices::openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        engine_.log().write(Log::Level::Error,
                            "Refused to open the link '" + url + "': only http, https and market links are opened");
        return false;
    }
    openedLinks_.push_back(url);
    engine_.log().write(Log::Level::Info, "Opening link " + url);
    std::string error = "the handler refused it";
    bool opened = false;
    if (linkHandler_) {
        opened = linkHandler_(url);
    } else if (engine_.headless()) {
        return true;  // headless runs only record
    } else {
        if (!systemOpener_) systemOpener_ = std::make_unique<SystemLinkOpener>();
        opened = systemOpener_->open(url, error);
    }
    if (!opened) engine_.log().write(Log::Level::Error, "No handler opened the link '" + url + "': " + error);
    return opened;
}

NetworkReachability DeviceServices::reachability() const {
    if (reachabilityOverride_) return *reachabilityOverride_;
    return reachabilityFromInterfaces(listNetworkInterfaces());
}

void DeviceServices::setSleepTimeout(int value) {
    sleepTimeout_ = value;
    applySleepTimeout();
}

void DeviceServices::applySleepTimeout() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || sleepTimeout_ == SleepTimeout::SystemSetting) return;
    bool wantSaver = sleepTimeout_ != SleepTimeout::NeverSleep;
    if (SDL_IsScreenSaverEnabled() == (wantSaver ? SDL_TRUE : SDL_FALSE)) return;
    if (wantSaver) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void DeviceServices::beginFrame() {
    applySleepTimeout();
    if (!systemOpener_) return;
    for (const std::string& failure : systemOpener_->reap()) engine_.log().write(Log::Level::Error, "Link not opened: " + failure);
}

namespace Application {
std::string persistentDataPath() { return DeviceServices::of(Engine::current()).dataDirectory(); }
std::string identifier() { return Engine::current().settings().packageIdentifier; }
void Quit() { Engine::current().quit(); }
bool OpenURL(const std::string& url) { return DeviceServices::of(Engine::current()).openLink(url); }
NetworkReachability internetReachability() { return DeviceServices::of(Engine::current()).reachability(); }
}  // namespace Application

namespace Screen {
int sleepTimeout() { return DeviceServices::of(Engine::current()).sleepTimeout(); }
void setSleepTimeout(int value) { DeviceServices::of(Engine::current()).setSleepTimeout(value); }
}  // namespace Screen

namespace Random {
void InitState(uint32_t seed) { DeviceServices::of(Engine::current()).randomSource().seed(seed); }
int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(DeviceServices::of(Engine::current()).randomSource());
}
}  // namespace Random
