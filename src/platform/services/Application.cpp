#include "platform/services/Application.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "platform/core/Files.h"
#include "platform/services/Random.h"
#include "platform/services/Screen.h"

namespace {
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Desktop systems have no store app: its links go to the store's web page.
std::string desktopFormOf(const std::string& url) {
    const std::string market = "market://details?";
    if (startsWith(lowerCase(url), market)) return "https://play.google.com/store/apps/details?" + url.substr(market.size());
    return url;
}

bool systemOpen(const std::string& url) { return SDL_OpenURL(desktopFormOf(url).c_str()) == 0; }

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
    dataDirectory_ = directory;
    return dataDirectory_;
}

bool isOpenableLink(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string lower = lowerCase(url);
    for (const char* scheme : {"http://", "https://", "market://"}) {
        std::string prefix = scheme;
        if (startsWith(lower, prefix) && lower.size() > prefix.size()) return true;
    }
    return false;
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
    if (linkHandler_) return linkHandler_(url);
    if (engine_.headless()) return true;
    if (systemOpen(url)) return true;
    engine_.log().write(Log::Level::Error, "No handler opened the link '" + url + "': " + SDL_GetError());
    return false;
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

void DeviceServices::beginFrame() { applySleepTimeout(); }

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
