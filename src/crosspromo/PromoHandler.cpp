#include "crosspromo/PromoHandler.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/Log.h"
#include "platform/services/Application.h"

namespace {
std::string textOf(const Json& app, const char* key) {
    auto found = app.find(key);
    return found != app.end() && found->is_string() ? found->get<std::string>() : std::string();
}

int versionOf(const Json& document) {
    auto found = document.find(PromoHandler::KEY_VERSION);
    if (found == document.end() || !found->is_number()) return 0;
    if (found->is_number_integer()) {
        auto value = found->get<long long>();
        return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
    double value = found->get<double>();
    return static_cast<int>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

PromoAppItem PromoHandler::parseItem(const Json& app) {
    if (!app.is_object()) throw std::runtime_error("an app entry is not a JSON object");
    PromoAppItem item;
    item.AppTitle = textOf(app, "AppTitle");
    item.IconUrl = textOf(app, "IconUrl");
    item.Id = textOf(app, "Id");
    return item;
}

std::shared_ptr<PromoDescriptor> PromoHandler::parseDescriptor(const std::string& json, const PromoProfile& profile) {
    auto descriptor = std::make_shared<PromoDescriptor>();
    try {
        Json document = Json::parse(json);
        if (!document.is_object()) throw std::runtime_error("the descriptor is not a JSON object");
        descriptor->Version = versionOf(document);
        auto list = document.find(std::string(KEY_APPLIST) + KEY_ANDROID);
        if (list != document.end()) {
            if (!list->is_array()) throw std::runtime_error("the app list is not an array");
            const std::string own = Application::identifier();
            for (const Json& app : *list) {
                PromoAppItem item = parseItem(app);
                if (profile.keepsOwnEntry || item.Id != own) descriptor->Items.push_back(std::move(item));
            }
        }
        descriptor->AppsCount = static_cast<int>(descriptor->Items.size());
    } catch (const std::exception& failure) {
        if (profile.keepsOwnEntry) Debug::Log(failure.what());
        Debug::LogError(std::string(profile.prefix) + "Json parse error");
        return nullptr;
    }
    return descriptor;
}

bool PromoHandler::loadConfig() {
    auto text = Files::read(profile_.settingsFilePath());
    _currentDesc = text ? parseDescriptor(*text, profile_) : nullptr;
    if (!_currentDesc) {
        logError(std::string(profile_.prefix) + "Cached descriptor file is unreadable; it counts as absent and is " +
                 "downloaded anew");
        return false;
    }
    return true;
}

void PromoHandler::checkForUpdates() {
    profile_.updatesChecked() = true;
    StartCoroutine(DownloadJsonDescriptor());
}

Routine PromoHandler::DownloadJsonDescriptor() {
    const std::string address = descriptorAddress();
    // No address is an operator's choice (no promotion), not a failure.
    if (address.empty()) {
        Debug::Log(std::string(profile_.prefix) + "No descriptor address is set (services.crossPromoUrl); " +
                   "nothing is downloaded");
        co_return;
    }
    auto request = WebRequest::Get(address, limits(maxDescriptorBytes));
    co_yield request;
    if (!request->succeeded()) {
        logError(std::string(profile_.prefix) + "WWW error: " + request->error());
        co_return;
    }
    logInfoIfOn(std::string(profile_.prefix) + "Descriptor downloaded");
    co_yield updateDescriptor(request->text());
}

Routine PromoHandler::updateDescriptor(std::string responseJson) {
    const std::string prefix = profile_.prefix;
    auto downloaded = parseDescriptor(responseJson, profile_);
    if (!downloaded) {
        logError(prefix + "Error parsing downloaded descriptor file");
        co_return;
    }
    const std::string cachePath = profile_.settingsFilePath();
    // A descriptor in use stands for the cache file: one that did not parse
    // is replaced like a missing one.
    if (_currentDesc) {
        if (downloaded->Version <= _currentDesc->Version) {
            logInfoIfOn(prefix + "Downloaded version is not new.");
            co_return;
        }
        for (int i = downloaded->AppsCount; i < _currentDesc->AppsCount; ++i) {
            std::error_code ignored;
            std::string icon = profile_.imagePath(i);
            if (Files::exists(icon)) std::filesystem::remove(icon, ignored);
        }
        writeCache(cachePath, responseJson);
        _currentDesc = downloaded;
        co_yield updateUI(true);
        co_return;
    }
    logInfoIfOn(prefix + "First time file load");
    writeCache(cachePath, responseJson);
    _currentDesc = downloaded;
    co_yield updateUI(false);
}

Routine PromoHandler::downloadImage(int index) {
    const std::string prefix = profile_.prefix;
    if (profile_.iconsNeedNetwork && !isOnline()) co_return;
    auto descriptor = _currentDesc;
    if (!descriptor || index < 0 || index >= static_cast<int>(descriptor->Items.size())) {
        co_yield false;
        co_return;
    }
    auto request = WebRequest::Get(descriptor->Items[index].IconUrl, limits(maxIconBytes));
    lastIconRequest_ = request;
    co_yield request;
    if (!request->succeeded()) {
        logError(prefix + "WWW error: " + request->error());
        co_yield false;
        co_return;
    }
    // Only an image within the decoder's caps is worth keeping: anything
    // else would replace a good icon with one no later run can show.
    std::string problem;
    ImageLimits caps;
    caps.maxEncodedBytes = static_cast<size_t>(std::max(0, maxIconBytes));
    if (!decodeImage(request->bytes(), &problem, caps)) {
        logError(prefix + "Icon " + std::to_string(index) + " is not a usable image (" + problem + ")");
        co_yield false;
        co_return;
    }
    const std::string path = profile_.imagePath(index);
    const auto& bytes = request->bytes();
    std::string why;
    if (!Files::writeAtomically(path, bytes.data(), bytes.size(), &why)) {
        logError(prefix + "Could not write the icon file " + path + ": " + why);
        co_yield false;
        co_return;
    }
    co_yield true;
}

void PromoHandler::writeCache(const std::string& path, const std::string& text) const {
    std::string why;
    if (!Files::writeAtomically(path, text, &why))
        logError(std::string(profile_.prefix) + "Could not write the descriptor cache " + path + ": " + why);
}

bool PromoHandler::isOnline() { return Application::internetReachability() != NetworkReachability::NotReachable; }

std::string PromoHandler::descriptorAddress() const {
    if (!configFileUrl.empty()) return configFileUrl;
    const Json& raw = std::as_const(Engine::current().settings()).raw;
    auto services = raw.find("services");
    if (services == raw.end() || !services->is_object()) return {};
    auto address = services->find("crossPromoUrl");
    return address != services->end() && address->is_string() ? address->get<std::string>() : std::string();
}

WebRequestLimits PromoHandler::limits(int maxBytes) const {
    WebRequestLimits result;
    long milliseconds = static_cast<long>(std::clamp(downloadTimeoutSeconds, 0.05f, 600.0f) * 1000.0f);
    result.timeoutMilliseconds = milliseconds;
    result.connectTimeoutMilliseconds = std::min(result.connectTimeoutMilliseconds, milliseconds);
    result.maxBytes = static_cast<size_t>(std::max(1, maxBytes));
    return result;
}

void PromoHandler::logInfoIfOn(const std::string& text) const {
    if (logOn) Debug::Log(text);
}
void PromoHandler::logError(const std::string& text) const { Debug::LogError(text); }
