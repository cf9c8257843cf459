// The second advertising service: initialise with a game identifier, ask
// whether a placement is ready, show a placement with an optional result
// handler. Results arrive on the main thread during a frame.
//
// Chosen per engine (Advertisement::setService); the default is the desktop
// stand-in of DesktopAds.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

class Engine;

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class SecondAdService {
public:
    virtual ~SecondAdService() = default;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    // An empty placement means the service's default placement.
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual void show(const std::string& placementId, const ShowOptions& options) = 0;
};

namespace Advertisement {
inline constexpr const char* defaultPlacement = "video";

SecondAdService& service();
SecondAdService& service(Engine& engine);
void setService(Engine& engine, std::unique_ptr<SecondAdService> service);

inline void Initialize(const std::string& gameId, bool testMode = false) { service().initialize(gameId, testMode); }
inline bool isInitialized() { return service().isInitialized(); }
inline bool IsReady(const std::string& placementId = "") { return service().isReady(placementId); }
inline void Show(const std::string& placementId = "", const ShowOptions& options = {}) {
    service().show(placementId, options);
}
}  // namespace Advertisement
