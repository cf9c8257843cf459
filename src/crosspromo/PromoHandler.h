// The descriptor side shared by the three cross-promotion handlers: the
// download of the versioned descriptor, its cache file, the icon downloads
// and the parse. Each handler gives its profile (log prefix, files, how it
// treats this app's own entry and an offline device) and its display
// refresh `updateUI`.
//
// Outside input is bounded here: the descriptor and the icons are fetched
// over http or https only, with a time and a size limit; an icon is kept
// only if it decodes as a PNG or JPEG; the cache and icon files are written
// atomically, so a kill mid-write never leaves a torn file.
#pragma once

#include <memory>
#include <string>

#include "crosspromo/PromoIcons.h"
#include "crosspromo/PromoRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/services/WebRequest.h"

// "A descriptor download was started in this run", one flag per handler
// class, kept per engine so that every run of the app starts with it clear.
struct PromoRunState : EngineModule {
    explicit PromoRunState(Engine& /*engine*/) {}
    bool nativeAdsChecked = false;
    bool selfCrossPromoChecked = false;
    bool moreAppsChecked = false;
};

struct PromoProfile {
    const char* prefix;  // "NativeAds: "
    std::string (*settingsFilePath)();
    bool (*configFileExists)();
    std::string (*imagePath)(int index);
    bool& (*updatesChecked)();
    bool keepsOwnEntry;      // the page keeps this app in its descriptor
    bool iconsNeedNetwork;   // tile and window: no icon request while offline
    const char* iconPrefix;  // icon files are prefix + index + ".png"
};

class PromoHandler : public Behaviour {
public:
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_ANDROID = "-Android";
    static constexpr const char* KEY_IOS = "-iOS";

    // The descriptor's address; empty takes services.crossPromoUrl from
    // the project settings, so an operator changes it without a build.
    std::string configFileUrl;
    bool logOn = false;
    // Limits on what the network may hand us.
    float downloadTimeoutSeconds = 15.0f;
    int maxDescriptorBytes = 256 * 1024;
    int maxIconBytes = 2 * 1024 * 1024;
    // Entries kept from a descriptor: a list of any length would otherwise
    // mean as many downloads, files and decoded icons.
    static constexpr int maxApps = 32;

    std::shared_ptr<PromoDescriptor> _currentDesc;

    static PromoAppItem parseItem(const Json& app);
    // Null (after the parse-error line) when the text is not JSON or the
    // list is not an array. Without `keepOwnEntry`, this app is dropped.
    static std::shared_ptr<PromoDescriptor> parseDescriptor(const std::string& json, const PromoProfile& profile);

    virtual Routine updateUI(bool forceReplace) = 0;

protected:
    explicit PromoHandler(const PromoProfile& profile) : profile_(profile) {}

    // Loads the cache into `_currentDesc`. A cache that does not parse counts
    // as absent: false, so the caller downloads anew, and the next valid
    // descriptor replaces the file.
    bool loadConfig();
    void checkForUpdates();
    Routine DownloadJsonDescriptor();
    // The descriptor update step.
    Routine updateDescriptor(std::string responseJson);
    Routine downloadImage(int index);
    // Icons belong to the descriptor they were fetched for: accepting a new
    // one deletes them all, so a failed download leaves a missing icon (to
    // be fetched again later), never an old one beside a new entry.
    void removeIconFiles() const;
    // The download attempts of icon `index` of `descriptor` in this run.
    PromoIconAttempts& iconAttempts(const PromoDescriptor& descriptor, int index) const;
    // `line` about icon `index` of the list in use, once per icon and list.
    void logIconFailure(int index, const std::string& line) const;

    // A failed write is logged; the new descriptor stays in use for this run.
    void writeCache(const std::string& path, const std::string& text) const;
    static bool isOnline();
    std::string descriptorAddress() const;
    WebRequestLimits limits(int maxBytes) const;
    void logInfoIfOn(const std::string& text) const;
    void logError(const std::string& text) const;
    // What a failure leaves on disk, for its error line.
    std::string descriptorCacheNote() const;
    std::string iconFileNote(int index) const;

    const PromoProfile& profile_;
    // The last icon request (tile and window keep it as `www`).
    std::shared_ptr<WebRequest> lastIconRequest_;
};
