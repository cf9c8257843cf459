/*
 * Carries out the game's by-name requests for storage, links, reachability, the sleep setting and
 * random numbers on an engine's DeviceServices. The functions in the Application, Screen and
 * Random namespaces start from the current engine, while dataDirectoryOf is given one. A link
 * passes a text check, is recorded, and then goes to an installed handler, ends there in a
 * headless run, or is passed to a spawned system program. That program's failure can surface
 * later, so beginFrame collects such failures and also re-applies the sleep setting.
 */
#include "platform/services/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/core/Files.h"
#include "platform/services/Random.h"
#include "platform/services/Screen.h"

namespace {
// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char may hold. The length does not change, so an offset found in the result also fits the
// original text.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Matching by prefix lets numbered names such as "rmnet0" or "ppp1" count.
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
        // SDL allocates this path and leaves freeing it to the caller, so it is copied first. It
        // ends with a separator, which the loop below strips; a lone "/" is kept.
        if (char* prefPath = SDL_GetPrefPath("Orvane", "Tarnel")) {
            directory = prefPath;
            SDL_free(prefPath);
        } else {
            directory = (std::filesystem::current_path() / "tarnel-data").string();
        }
    }
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // A failure is logged but does not stop the call: the path is still stored and returned, so
    // later calls do not try again.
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

}  // namespace

bool isPackageIdentifier(const std::string& text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

bool isOpenableLink(const std::string& url) {
    // As unsigned char, UTF-8 bytes above 0x7f pass; as negative plain chars they would fall under
    // the 0x20 test.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    std::string lower = lowerCase(url);
    if (startsWith(lower, "market://")) {
        // The prefix is compared in lower case, but the identifier is cut from the original and
        // keeps its case. Any other market link ends here with false.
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

NetworkReachability reachabilityFromInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
    bool carrier = false;
    for (const NetworkInterfaceInfo& entry : interfaces) {
        if (!entry.up || entry.loopback || !entry.routableAddress) continue;
        // One usable interface that is not a carrier's decides at once, whatever the order. With
        // "rmnet0" and then "wlan0" both up and routable, the first sets carrier and the second
        // returns the local network.
        if (!isCarrierInterface(entry.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

DeviceServices::DeviceServices(Engine& engine)
    : engine_(engine), sleepTimeout_(SleepTimeout::SystemSetting), random_(std::random_device{}()) {}

void DeviceServices::setLinkHandler(std::function<bool(const std::string&)> handler) {
    linkHandler_ = std::move(handler);
}

bool DeviceServices::openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        engine_.log().write(Log::Level::Error,
                            "Refused to open the link '" + url + "': only http, https and market links are opened");
        return false;
    }
    // Recorded before any handler runs, so the list also holds links that then fail to open.
    openedLinks_.push_back(url);
    engine_.log().write(Log::Level::Info, "Opening link " + url);
    std::string error = "the handler refused it";
    bool opened = false;
    // The handler comes before the headless test, so a headless run can still exercise it.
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
    // Without video the value just stays in sleepTimeout_, and the next frame tries again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || sleepTimeout_ == SleepTimeout::SystemSetting) return;
    bool wantSaver = sleepTimeout_ != SleepTimeout::NeverSleep;
    // This runs every frame, so SDL is called only when its state differs.
    if (SDL_IsScreenSaverEnabled() == (wantSaver ? SDL_TRUE : SDL_FALSE)) return;
    if (wantSaver) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void DeviceServices::beginFrame() {
    applySleepTimeout();
    if (!systemOpener_) return;
    for (const std::string& failure : systemOpener_->reap())
        engine_.log().write(Log::Level::Error, "Link not opened: " + failure);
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
    // An empty or reversed range draws nothing, leaving the random sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(DeviceServices::of(Engine::current()).randomSource());
}
}  // namespace Random
