/*
 * Fetches a versioned list of promoted apps, keeps it in a cache file and downloads the icons that
 * belong to it. Control runs from checkForUpdates through DownloadJsonDescriptor to
 * updateDescriptor, which parses the answer, compares versions and, on accepting the list, deletes
 * the old icon files, writes the cache, swaps `_currentDesc` and hands over to the subclass's
 * updateUI. downloadImage works on the list in use when it starts and drops its result if that
 * list was replaced while it waited. Icon files, kept sprites and attempt records are all found
 * through the path from the profile's imagePath.
 */
#include "crosspromo/PromoHandler.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "crosspromo/PromoIcons.h"
#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"

namespace {
// A missing or non-string field reads as empty, so one bad field does not reject the whole list:
// an Id of 42 gives "".
std::string textOf(const Json& app, const char* key) {
    auto found = app.find(key);
    return found != app.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A version the 32-bit field cannot hold (1e300, 2^40) counts as 0, as a
// non-numeric one does: kept as the largest int, no later list could
// ever replace it.
int versionOf(const Json& document) {
    auto found = document.find(PromoHandler::KEY_VERSION);
    if (found == document.end() || !found->is_number()) return 0;
    // Unsigned must be tested first: is_number_integer is also true for unsigned values, and one
    // above INT64_MAX would not survive the read as int64_t. 3000000000 ends here as 0.
    if (found->is_number_unsigned()) {
        auto value = found->get<uint64_t>();
        return value <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int>(value) : 0;
    }
    if (found->is_number_integer()) {
        auto value = found->get<int64_t>();
        return value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : 0;
    }
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined. The cast drops the fraction, so 2.9 counts as version 2.
    double value = found->get<double>();
    return value > static_cast<double>(INT32_MIN) - 1.0 && value < static_cast<double>(INT32_MAX) + 1.0
               ? static_cast<int>(value)
               : 0;
}

// An answer that will not change for the same address: a client error
// other than a time-out or a rate limit, or a body past the size limit.
bool isRefusal(const WebRequest& request) {
    long code = request.responseCode();
    if (code >= 400 && code < 500 && code != 408 && code != 429) return true;
    // Matches the start of the request's error text, so this depends on its exact wording; if that
    // changes, an oversized body counts as a passing failure and is fetched again after each wait.
    return request.error().find("the response is larger than") == 0;
}
}  // namespace

PromoAppItem PromoHandler::parseItem(const Json& app) {
    // Within parseDescriptor this throw rejects the whole descriptor, not just the one entry,
    // because the catch stands outside the loop.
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
        // The key is "AppsList-Android". A document without it is still valid and yields an empty
        // list, while a value that is not an array rejects the document.
        auto list = document.find(std::string(KEY_APPLIST) + KEY_ANDROID);
        if (list != document.end()) {
            if (!list->is_array()) throw std::runtime_error("the app list is not an array");
            const std::string own = Application::identifier();
            size_t listed = 0;
            for (const Json& app : *list) {
                PromoAppItem item = parseItem(app);
                // The own entry is skipped before counting, so it takes no place under the cap.
                // With 40 entries including this app, 39 are counted and 32 kept.
                if (!profile.keepsOwnEntry && item.Id == own) continue;
                ++listed;
                if (descriptor->Items.size() < static_cast<size_t>(maxApps))
                    descriptor->Items.push_back(std::move(item));
            }
            if (listed > static_cast<size_t>(maxApps))
                Debug::Log(std::string(profile.prefix) + "The descriptor lists " + std::to_string(listed) +
                           " apps; the first " + std::to_string(maxApps) + " are kept");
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
    // A failed parse also clears any list held before, and with `_currentDesc` null
    // updateDescriptor skips the version comparison and accepts any descriptor that parses.
    _currentDesc = text ? parseDescriptor(*text, profile_) : nullptr;
    if (!_currentDesc) {
        logError(std::string(profile_.prefix) + "The cached descriptor " + profile_.settingsFilePath() +
                 " is unreadable; it counts as absent and is downloaded anew");
        return false;
    }
    return true;
}

void PromoHandler::checkForUpdates() {
    // Records that a download was started, not that it succeeded: a failed one leaves the flag set
    // for the rest of the run.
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
        logError(std::string(profile_.prefix) + "WWW error: " + request->error() + descriptorCacheNote());
        co_return;
    }
    logInfoIfOn(std::string(profile_.prefix) + "Descriptor downloaded");
    co_yield updateDescriptor(request->text());
}

// The text is taken by value so that the coroutine owns it, however long the body waits to run.
Routine PromoHandler::updateDescriptor(std::string responseJson) {
    const std::string prefix = profile_.prefix;
    auto downloaded = parseDescriptor(responseJson, profile_);
    if (!downloaded) {
        logError(prefix + "Error parsing downloaded descriptor file" + descriptorCacheNote());
        co_return;
    }
    const std::string cachePath = profile_.settingsFilePath();
    // A descriptor in use stands for the cache file: one that did not parse
    // is replaced like a missing one.
    if (_currentDesc) {
        // Only a strictly higher version replaces the list: with 3 in use, 3 and 2 are both
        // ignored. An unusable version reads as 0, so it cannot replace a list at 0 or above.
        if (downloaded->Version <= _currentDesc->Version) {
            logInfoIfOn(prefix + "Downloaded version is not new.");
            co_return;
        }
        // Icons first: a kill between the two steps leaves the old list
        // without icons, which fetches them again, never old icons under
        // the new list.
        removeIconFiles();
        writeCache(cachePath, responseJson);
        // Swapped before updateUI runs, so the refresh sees the new list, and an icon download
        // still waiting finds that its own list is no longer in use.
        _currentDesc = downloaded;
        co_yield updateUI(true);
        co_return;
    }
    logInfoIfOn(prefix + "First time file load");
    // Icon files without a descriptor in use (a cache that did not parse,
    // or one deleted by hand) belong to no list we know.
    removeIconFiles();
    writeCache(cachePath, responseJson);
    _currentDesc = downloaded;
    co_yield updateUI(false);
}

Routine PromoHandler::downloadImage(int index) {
    const std::string prefix = profile_.prefix;
    // Being offline is not counted as a failed try, so no back-off builds up; the routine ends
    // here without yielding a result.
    if (profile_.iconsNeedNetwork && !isOnline()) co_return;
    // Holding the pointer keeps this list alive across the wait, which also makes the later
    // comparison with `_currentDesc` reliable: a new list cannot reuse the address of one still
    // held.
    auto descriptor = _currentDesc;
    if (!descriptor || index < 0 || index >= static_cast<int>(descriptor->Items.size())) {
        co_yield false;
        co_return;
    }
    // One list's icon is refused once for good and a failing address backs
    // off, however often the display refresh asks again.
    const std::string address = descriptor->Items[index].IconUrl;
    // This reference is used again after the wait. It stays valid because the records live in a
    // std::map, where inserting other entries does not move existing ones.
    PromoIconAttempts& tries = iconAttempts(*descriptor, index);
    const float now = Time::time();
    if (!tries.mayTry(now)) {
        co_yield false;
        co_return;
    }
    auto request = WebRequest::Get(address, limits(maxIconBytes));
    lastIconRequest_ = request;
    co_yield request;
    if (!request->succeeded()) {
        // The clock is read again because the request took time: the wait counts from the failure,
        // not from the start. A first failure at 100 s allows the next try at 110 s, a second at
        // 110 s one at 130 s.
        tries.failed(isRefusal(*request), Time::time());
        if (tries.firstTime("download")) logError(prefix + "WWW error: " + request->error() + iconFileNote(index));
        co_yield false;
        co_return;
    }
    // Decoded once, here, and kept: only an image within the decoder's caps
    // is worth keeping, as anything else would replace a good icon with one
    // no later run can show.
    std::string problem;
    // A negative limit is raised to 0 before the cast, as it would otherwise become a huge size_t
    // and lift the cap.
    auto image = PromoIcons::prepare(request->bytes(), static_cast<size_t>(std::max(0, maxIconBytes)), &problem);
    if (!image) {
        tries.failed(true, Time::time());
        if (tries.firstTime("image"))
            logError(prefix + "Icon " + std::to_string(index) + " is not a usable image (" + problem + "): " + address +
                     iconFileNote(index));
        co_yield false;
        co_return;
    }
    // A newer descriptor accepted meanwhile owns the icon files now: these
    // bytes belong to the list it replaced.
    if (_currentDesc != descriptor) {
        co_yield false;
        co_return;
    }
    const std::string path = profile_.imagePath(index);
    const auto& bytes = request->bytes();
    std::string why;
    // Forgotten before the write, so if that fails the next pick reads what is on disk instead of
    // a kept result, which may be a null from when the file was missing.
    PromoIconStore::current().forget(path);
    if (!Files::writeAtomically(path, bytes.data(), bytes.size(), &why)) {
        logError(prefix + "Could not write the icon file " + path + ": " + why);
        co_yield false;
        co_return;
    }
    // Keeping the sprite already decoded spares the first pick a read and a second decode.
    PromoIconStore::current().keep(path, PromoIcons::spriteOf(*image));
    co_yield true;
}

// The index must already be checked against the list. The record's key includes version and
// address, so a new list version starts with no refusals or waits.
PromoIconAttempts& PromoHandler::iconAttempts(const PromoDescriptor& descriptor, int index) const {
    return PromoIconStore::current().attempts(profile_.imagePath(index), descriptor.Version,
                                              descriptor.Items[index].IconUrl);
}

// The line's own text is the once-only key, so a differently worded line is still logged. An index
// outside the list has no record and is logged on each call.
void PromoHandler::logIconFailure(int index, const std::string& line) const {
    auto descriptor = _currentDesc;
    if (descriptor && index >= 0 && index < static_cast<int>(descriptor->Items.size()) &&
        !iconAttempts(*descriptor, index).firstTime(line))
        return;
    logError(line);
}

void PromoHandler::removeIconFiles() const {
    const std::filesystem::path folder = std::filesystem::path(profile_.imagePath(0)).parent_path();
    const std::string prefix = profile_.iconPrefix;
    std::error_code failure;
    // Paths are collected first and deleted afterwards, so the folder does not change under the
    // iterator.
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".png")) continue;
        // The 4 is the length of ".png": "NativeAds_12.png" has 16 characters, less 10 for the
        // prefix and 4, which leaves "12". Names with anything but digits there are left alone.
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        found.push_back(entry.path());
    }
    for (const auto& path : found) {
        const std::string name = path.filename().string();
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // Sprites are kept under the string imagePath builds, which may be spelled differently
        // from the iterator's path, so both are forgotten. Fewer than 7 digits keeps std::stoi
        // within int.
        if (number.size() < 7) PromoIconStore::current().forget(profile_.imagePath(std::stoi(number)));
        PromoIconStore::current().forget(path.string());
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

void PromoHandler::writeCache(const std::string& path, const std::string& text) const {
    std::string why;
    if (!Files::writeAtomically(path, text, &why))
        logError(std::string(profile_.prefix) + "Could not write the descriptor cache " + path + ": " + why);
}

bool PromoHandler::isOnline() { return Application::internetReachability() != NetworkReachability::NotReachable; }

// The field wins over the project settings. A missing section or a value of the wrong type gives
// an empty address, which DownloadJsonDescriptor takes as promotion switched off.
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
    // Clamping comes before the conversion: 15 s gives 15000 ms, and 3600 s is cut to 600000 ms.
    // The connect time-out is then lowered where needed, so it never exceeds the total.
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

// Looks at the disk when called, so it must be built before anything is written or removed;
// updateDescriptor uses it only on the path where parsing failed.
std::string PromoHandler::descriptorCacheNote() const {
    const std::string path = profile_.settingsFilePath();
    return Files::exists(path) ? "; the cached descriptor " + path + " stays as it was"
                               : "; there is no cached descriptor yet (" + path + ")";
}

std::string PromoHandler::iconFileNote(int index) const {
    const std::string path = profile_.imagePath(index);
    return Files::exists(path) ? "; the icon file " + path + " stays as it was"
                               : "; the icon file " + path + " is still missing";
}
