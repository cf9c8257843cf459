// Device services the game reaches by name: the data directory, the
// package identifier, quitting, opening links and the network's
// reachability. All of them act on the current engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {
// The per-app writable folder: the engine's --data-dir, else SDL's pref
// path. Created on first use; no trailing separator.
std::string persistentDataPath();
// The package identifier from the project settings ("com.orvane.tarnel").
std::string identifier();
// Ends the main loop after the current frame.
void Quit();
// Opens an http, https or market link with the system's handler (never
// through a shell). Anything else is refused and logged. False when
// refused or when no handler took it.
bool OpenURL(const std::string& url);
NetworkReachability internetReachability();
}  // namespace Application

// The same, for code that holds an engine (and for tests).
std::string dataDirectoryOf(Engine& engine);
// True for the link kinds the game may hand to the system: http and https
// links without spaces or control characters, and store links of the one
// form "market://details?id=<package identifier>".
bool isOpenableLink(const std::string& url);
// Letters, digits, dots and underscores, not empty.
bool isPackageIdentifier(const std::string& text);
// The store's web page for a market link's app; other links as they are.
std::string storeWebPageOf(const std::string& url);

// Hands a link to the desktop's handler program as a single argument of a
// spawned process, never through a shell. A market link goes to the store's
// web page unless the desktop has a handler registered for market links.
// Handlers run on their own; reap() collects the ones that ended.
class SystemLinkOpener {
public:
    struct Programs {
        std::string open = "xdg-open";   // looked up in PATH
        std::string query = "xdg-mime";  // asks for a scheme's handler
    };
    explicit SystemLinkOpener(Programs programs);
    SystemLinkOpener() : SystemLinkOpener(Programs{}) {}
    ~SystemLinkOpener();
    SystemLinkOpener(const SystemLinkOpener&) = delete;
    SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

    // The link as the handler gets it (market links may become web pages).
    std::string handedLink(const std::string& url);
    // False, with the reason, when no handler could be started.
    bool open(const std::string& url, std::string& error);
    // The reasons of the handlers that ended in failure since the last call.
    std::vector<std::string> reap();
    size_t running() const { return running_.size(); }

private:
    struct Running {
        int pid;
        std::string link;
    };
    bool hasMarketHandler();

    Programs programs_;
    std::optional<bool> marketHandler_;
    std::vector<Running> running_;
};

// Per-engine state of the device services: recorded links, a link handler,
// a reachability override (so headless runs never launch a browser and
// tests can play offline), the screen's sleep setting and the random source.
class DeviceServices : public EngineModule {
public:
    explicit DeviceServices(Engine& engine);
    static DeviceServices& of(Engine& engine) { return engine.module<DeviceServices>(); }

    // Every link that passed the check, in order (headless runs only record).
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }
    // Replaces the system's handler (tests); an empty function restores it.
    void setLinkHandler(std::function<bool(const std::string&)> handler);
    // Forces the reachability answer; nullopt asks the machine again.
    void overrideReachability(std::optional<NetworkReachability> value) { reachabilityOverride_ = value; }

    // The data directory, worked out and created once per engine.
    const std::string& dataDirectory();
    bool openLink(const std::string& url);
    NetworkReachability reachability() const;

    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value);
    std::mt19937& randomSource() { return random_; }

    // A video device may come up after the setting was made.
    void beginFrame() override;

private:
    void applySleepTimeout();

    Engine& engine_;
    std::string dataDirectory_;
    std::vector<std::string> openedLinks_;
    std::function<bool(const std::string&)> linkHandler_;
    std::unique_ptr<SystemLinkOpener> systemOpener_;
    std::optional<NetworkReachability> reachabilityOverride_;
    int sleepTimeout_;
    std::mt19937 random_;
};

// Reachability from a list of interfaces (name, up, loopback, has a routable
// address): split out so the rule can be checked without a network.
struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool routableAddress = false;
};
NetworkReachability reachabilityFromInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces);
std::vector<NetworkInterfaceInfo> listNetworkInterfaces();
