/*
 * Answers boolean settings from one map that is filled from up to three sources in turn. start()
 * puts in the project's defaults, lets a usable cached document replace them, then begins the
 * fetch if there is an address. beginFrame() notices the finished fetch and passes its text to
 * accept(), which replaces the map and rewrites the cache. A document that cannot be parsed leaves
 * the map as it was.
 */
#include "platform/services/RemoteSettings.h"

#include <filesystem>
#include <utility>

#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/services/Application.h"
#include "platform/services/WebRequest.h"

namespace {
constexpr size_t maxDocumentBytes = 1024 * 1024;

std::optional<std::map<std::string, bool>> parseDocument(const std::string& text, std::string& problem) {
    // Through the shared data reader, so its limits hold for downloads too.
    Json document;
    try {
        document = parseDataText(text, "remote settings");
    } catch (const DataError&) {
        problem = "not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, bool> values;
    for (auto& [key, value] : document.items()) {
        // Other types are skipped, not refused: {"a": true, "b": 1} yields just a. An object
        // without booleans yields an empty map, which still counts as a document and replaces the
        // earlier values.
        if (value.is_boolean()) values[key] = value.get<bool>();
    }
    return values;
}
}  // namespace

RemoteSettingsService::RemoteSettingsService(Engine& engine) : engine_(engine) {}

void RemoteSettingsService::start() {
    if (started_) return;
    started_ = true;
    const nlohmann::json& raw = std::as_const(engine_.settings()).raw;
    std::string url;
    auto services = raw.find("services");
    // What the stand-in answers until a fetched document (or its cache)
    // replaces every value.
    if (services != raw.end() && services->is_object()) {
        auto defaults = services->find("remoteSettingsDefaults");
        if (defaults != services->end() && defaults->is_object()) {
            for (auto& [key, value] : defaults->items()) {
                if (value.is_boolean()) values_[key] = value.get<bool>();
            }
        }
    }
    // Must follow the defaults: a usable cache replaces the whole map, so a default the cached
    // document lacks is dropped too.
    loadCache();
    if (services != raw.end() && services->is_object()) {
        auto address = services->find("remoteSettingsUrl");
        if (address != services->end() && address->is_string()) url = address->get<std::string>();
    }
    if (url.empty()) return;
    WebRequestLimits limits;
    limits.timeoutMilliseconds = 15000;
    limits.maxBytes = maxDocumentBytes;
    fetch_ = WebRequest::Get(engine_, url, limits);
}

bool RemoteSettingsService::getBool(const std::string& key, bool defaultValue) {
    // A read that comes before the game's start call still sees the defaults and the cache.
    start();
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

// Stays false after the transfer itself has ended, until beginFrame() takes the request in.
bool RemoteSettingsService::settled() const { return started_ && !fetch_; }

void RemoteSettingsService::beginFrame() {
    if (!fetch_ || !fetch_->isDone()) return;
    // Moving empties fetch_, so the outcome is handled once and settled() turns true.
    auto finished = std::move(fetch_);
    if (!finished->succeeded()) {
        engine_.log().write(Log::Level::Info,
                            "Remote settings not fetched (" + finished->error() + "); the cached values stay in use");
        return;
    }
    accept(finished->text());
}

void RemoteSettingsService::loadCache() {
    std::string path = (std::filesystem::path(dataDirectoryOf(engine_)) / cacheFileName).string();
    auto text = Files::read(path);
    if (!text) return;
    std::string problem;
    auto values = parseDocument(*text, problem);
    if (!values) {
        engine_.log().write(Log::Level::Error,
                            "The remote settings cache '" + path + "' is unusable (" + problem + ")");
        return;
    }
    values_ = std::move(*values);
}

void RemoteSettingsService::accept(const std::string& document) {
    std::string problem;
    auto values = parseDocument(document, problem);
    if (!values) {
        engine_.log().write(Log::Level::Error, "The fetched remote settings are unusable (" + problem +
                                                   "); the cached values stay in use");
        return;
    }
    // Replaced before the cache is written, so a failed write costs this run nothing.
    values_ = std::move(*values);
    std::string path = (std::filesystem::path(dataDirectoryOf(engine_)) / cacheFileName).string();
    // The text is stored as it was fetched, and loadCache() parses it by the same rules.
    if (!Files::writeAtomically(path, document))
        engine_.log().write(Log::Level::Error, "The remote settings cache '" + path + "' could not be written");
}

namespace RemoteSettings {
bool GetBool(const std::string& key, bool defaultValue) {
    return RemoteSettingsService::of(Engine::current()).getBool(key, defaultValue);
}
}  // namespace RemoteSettings
