// Fixtures of the cross-promotion tests: a headless engine whose descriptor
// address points at a loopback server the test starts itself, descriptors
// written as JSON, the icon bytes of two small fixture images, and a look
// at the files a handler keeps in the data directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestContext.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/Application.h"

namespace promo_test {

inline const std::string ownId = "com.orvane.tarnel";

struct App {
    std::string title;
    std::string iconPath;  // on the test server
    std::string id;
};

inline std::vector<App> apps(int count, const std::string& iconStem = "/icon") {
    std::vector<App> list;
    for (int i = 0; i < count; ++i)
        list.push_back(
            {"App " + std::to_string(i), iconStem + std::to_string(i) + ".png", "com.example.app" + std::to_string(i)});
    return list;
}

// A descriptor; no `version` leaves the key out.
inline std::string descriptor(const LocalHttpServer& server, std::optional<int> version, const std::vector<App>& list) {
    nlohmann::json document = nlohmann::json::object();
    if (version) document["Version"] = *version;
    nlohmann::json entries = nlohmann::json::array();
    for (const App& app : list)
        entries.push_back({{"AppTitle", app.title}, {"IconUrl", server.url(app.iconPath)}, {"Id", app.id}});
    document["AppsList-Android"] = entries;
    return document.dump();
}

inline std::string fixtureBytes(const std::string& name) {
    return Files::read(TestContext::fixture(name)).value_or("");
}
inline std::string pngIcon() { return fixtureBytes("services/pixels_3x2.png"); }
inline std::string jpegIcon() { return fixtureBytes("services/orange_16x8.jpg"); }

inline HttpReply ok(std::string body) { return {200, "OK", {}, std::move(body), 0, true}; }

// The handlers' files as a test sees them.
struct PromoFilesOf {
    std::string cacheName;
    std::string iconPrefix;

    std::string dir() const { return Application::persistentDataPath(); }
    std::string cachePath() const { return (std::filesystem::path(dir()) / cacheName).string(); }
    std::string iconPath(int i) const {
        return (std::filesystem::path(dir()) / (iconPrefix + std::to_string(i) + ".png")).string();
    }
    std::optional<std::string> cache() const { return Files::read(cachePath()); }
    std::optional<std::string> icon(int i) const { return Files::read(iconPath(i)); }
    bool hasIcon(int i) const { return Files::exists(iconPath(i)); }
    void writeCache(const std::string& text) const { ASSERT_TRUE(Files::writeAtomically(cachePath(), text)); }
    void writeIcon(int i, const std::string& bytes) const { ASSERT_TRUE(Files::writeAtomically(iconPath(i), bytes)); }
};

inline const PromoFilesOf tileFiles{"Orvane_NativeAds.json", "NativeAds_"};
inline const PromoFilesOf windowFiles{"Orvane_SelfCrossPromo.json", "SelfCrossPromo_"};
inline const PromoFilesOf pageFiles{"Orvane_MoreApps.json", "MoreAppIcon_"};

// A headless engine, online, with the descriptor at `server`'s /descriptor.json.
class PromoContext {
public:
    // An empty `dataDir` is a fresh temporary one; a given one lets a second
    // run of the app find what the first left.
    explicit PromoContext(const LocalHttpServer& server, const std::string& dataDir = "")
        : context(withDataDir(dataDir)) {
        context.engine->settings().raw["services"]["crossPromoUrl"] = server.url("/descriptor.json");
        setOnline(true);
    }
    Engine& engine() { return *context.engine; }
    void setOnline(bool online) {
        DeviceServices::of(engine()).overrideReachability(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                                 : NetworkReachability::NotReachable);
    }
    bool logged(const std::string& line) const { return context.engine->log().contains(line); }
    size_t count(const std::string& line) const { return context.engine->log().count(line); }
    bool waitFor(const std::function<bool()>& condition) { return tickUntil(engine(), condition); }
    bool waitForLine(const std::string& line) {
        return waitFor([&] { return logged(line); });
    }
    void run(int frames) { context.run(frames); }

    TestContext context;

private:
    static EngineOptions withDataDir(const std::string& dataDir) {
        EngineOptions options = TestContext::headlessOptions();
        options.dataDir = dataDir;
        return options;
    }
};

}  // namespace promo_test
