// Remote settings: booleans by key from a JSON object fetched when the game
// starts from the project setting services.remoteSettingsUrl, cached in the
// data directory so the last answer holds offline. False when absent.
// Until a document has been fetched once, the values of the project setting
// services.remoteSettingsDefaults are the answer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

class WebRequest;

namespace RemoteSettings {
bool GetBool(const std::string& key, bool defaultValue = false);
}  // namespace RemoteSettings

class RemoteSettingsService : public EngineModule {
public:
    static constexpr const char* cacheFileName = "remote_settings.json";

    explicit RemoteSettingsService(Engine& engine);
    static RemoteSettingsService& of(Engine& engine) { return engine.module<RemoteSettingsService>(); }

    // Reads the cache and starts the fetch (once per engine; later calls do
    // nothing). An empty address only reads the cache.
    void start();
    bool getBool(const std::string& key, bool defaultValue = false);
    // The fetch has ended (answered, failed, or there was nothing to fetch).
    bool settled() const;
    // Takes a finished fetch in; runs every frame.
    void beginFrame() override;

private:
    void loadCache();
    void accept(const std::string& document);

    Engine& engine_;
    bool started_ = false;
    std::shared_ptr<WebRequest> fetch_;
    std::map<std::string, bool> values_;
};
