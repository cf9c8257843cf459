// The descriptor and cache side of the handlers, against a loopback server:
// the version rule, this app's own entry, the stored gate, failures of
// every kind and the unreadable cache.
#include <gtest/gtest.h>

#include <set>

#include "CrossPromoTestSupport.h"
#include "crosspromo/MoreAppsHandler.h"
#include "crosspromo/MoreAppsScrollController.h"
#include "crosspromo/NativeAdsHandler.h"
#include "crosspromo/SelfCrossPromotionHandler.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Image.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Random.h"

using namespace promo_test;

namespace {
// Runs the promotion handlers against a loopback server and judges them by what they leave behind:
// the cached descriptor, the numbered icon files, the stored gate, the log and the shown sprite. A
// test first creates a PromoContext, then prepares files and routes, then spawns a handler here
// and steps the engine until a file or a log line appears. The order matters, because a handler
// begins its work when its object is activated.
template <class Handler>
Handler& spawnTile(float timeoutSeconds = 5.0f, int maxDescriptorBytes = 65536) {
    GameObject& object = GameObject::Create("Tile");
    // The object stays inactive until the limits and the image are set; activated earlier, the
    // handler would start with its default values and no image.
    object.SetActive(false);
    auto& image = object.AddComponent<Image>();
    auto& handler = object.AddComponent<Handler>();
    handler.logOn = true;
    handler.downloadTimeoutSeconds = timeoutSeconds;
    handler.maxDescriptorBytes = maxDescriptorBytes;
    handler.PromoImage = image;
    object.SetActive(true);
    return handler;
}

// Gives each listed icon the same bytes. A test that leaves this call out has a server that
// answers 404 for them.
void serveIcons(LocalHttpServer& server, const std::vector<App>& list, const std::string& bytes) {
    for (const App& app : list) server.route(app.iconPath, ok(bytes));
}

// A square PNG of `side` pixels, opaque all over.
std::string opaquePng(int side) {
    DecodedImage image;
    image.width = image.height = side;
    image.rgba.assign(static_cast<size_t>(side) * side * 4, 200);
    // Only the alpha bytes, at 3, 7, 11 and so on, are raised to 255; the colour bytes keep the
    // grey of 200.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return encodePng(image);
}

// A sum over the list, so it cannot tell two requests for one icon from one request for each of
// two. Where that matters, the tests also check the icon files.
int iconHits(LocalHttpServer& server, const std::vector<App>& list) {
    int hits = 0;
    for (const App& app : list) hits += server.hits(app.iconPath);
    return hits;
}
}  // namespace

// The cached icons are JPEG and the served ones PNG, so the bytes of an icon file tell which list
// it belongs to.
TEST(PromoVersionRule, OnlyAStrictlyNewerDescriptorReplacesTheCacheAndItsIcons) {
    struct Case {
        const char* name;
        std::optional<int> cachedVersion;
        int cachedApps;
        std::optional<int> servedVersion;
        int servedApps;
        bool replaces;
    };
    // The served version has to be greater than the cached one, with a missing version read as 0.
    // In the last row that compares 0 with 0, so the cache stays although the served list has
    // three apps and not two.
    const std::vector<Case> cases = {
        {"equal version", 4, 2, 4, 2, false},
        {"lower version", 4, 2, 3, 2, false},
        {"higher version", 4, 2, 5, 2, true},
        {"five apps down to three", 1, 5, 2, 3, true},
        {"missing version counts as 0", 0, 2, std::nullopt, 2, false},
        {"missing version on both sides", std::nullopt, 2, std::nullopt, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own server and data directory, so no hits, files or stored values
        // carry over from the row before.
        LocalHttpServer server;
        PromoContext promo(server);
        auto cachedList = apps(c.cachedApps, "/old");
        auto servedList = apps(c.servedApps, "/new");
        const std::string cached = descriptor(server, c.cachedVersion, cachedList);
        const std::string served = descriptor(server, c.servedVersion, servedList);
        // Cache and icons are written before the handler is spawned, so that it finds them when it
        // starts.
        tileFiles.writeCache(cached);
        for (int i = 0; i < c.cachedApps; ++i) tileFiles.writeIcon(i, jpegIcon());
        server.route("/descriptor.json", ok(served));
        serveIcons(server, servedList, pngIcon());

        spawnTile<NativeAdsHandler>();
        if (c.replaces) {
            // Waits for the icon files and not just for the new cache, because the icons are
            // fetched after the descriptor that names them.
            ASSERT_TRUE(promo.waitFor([&] {
                for (int i = 0; i < c.servedApps; ++i)
                    if (tileFiles.icon(i) != pngIcon()) return false;
                return true;
            }));
            // Five more frames give a second, needless download time to show up in the exact count
            // below.
            promo.run(5);
            EXPECT_EQ(iconHits(server, servedList), c.servedApps);
            EXPECT_EQ(tileFiles.cache(), served);
            for (int i = 0; i < c.servedApps; ++i) EXPECT_EQ(tileFiles.icon(i), pngIcon()) << "icon " << i;
            // Going from five apps to three, icons 3 and 4 have no entry any more and must be
            // gone, or a later list could show them beside the wrong app.
            for (int i = c.servedApps; i < c.cachedApps; ++i) EXPECT_FALSE(tileFiles.hasIcon(i)) << "icon " << i;
            EXPECT_FALSE(promo.logged("Downloaded version is not new."));
        } else {
            // A refusal changes no file, so the log line is the only sign that the answer has
            // arrived and been judged.
            ASSERT_TRUE(promo.waitForLine("NativeAds: Downloaded version is not new."));
            promo.run(5);
            EXPECT_EQ(tileFiles.cache(), cached);
            for (int i = 0; i < c.cachedApps; ++i) EXPECT_EQ(tileFiles.icon(i), jpegIcon()) << "icon " << i;
            EXPECT_EQ(iconHits(server, servedList), 0);
        }
    }
}

// A version the 32-bit field cannot hold counts as 0, as a non-numeric one
// does; held as the largest int instead, no later list could replace it.
TEST(PromoVersionRule, AVersionOutsideThe32BitRangeCountsAs0) {
    // The text goes into the JSON as it stands, so numbers too large for an int reach the parser.
    // 2147483647 still fits and is kept, one more counts as 0; 7.9 is cut to 7, and the quoted 12
    // is a string, so 0.
    const std::vector<std::pair<std::string, int>> versions = {
        {"1e300", 0},      {"-1e300", 0},      {"1099511627776", 0},       {"18446744073709551615", 0},
        {"2147483648", 0}, {"-2147483649", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483648},
        {"7.9", 7},        {"\"12\"", 0},
    };
    for (const auto& [text, expected] : versions) {
        SCOPED_TRACE(text);
        TestContext context;
        auto parsed = NativeAdsHandler::parseResponse(R"({"Version": )" + text + R"(, "AppsList-Android": []})");
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->Version, expected);
    }
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(1);
    // The cached 1e300 reads as 0, so the served version 1 is newer and replaces it.
    tileFiles.writeCache(R"({"Version": 1e300, "AppsList-Android": []})");
    const std::string served = descriptor(server, 1, list);
    server.route("/descriptor.json", ok(served));
    serveIcons(server, list, pngIcon());
    spawnTile<NativeAdsHandler>();
    ASSERT_TRUE(promo.waitFor([&] { return tileFiles.cache() == served; }));
}

TEST(PromoOwnEntry, TheTileAndWindowDropThisAppWhileThePageKeepsItButNeverListsIt) {
    LocalHttpServer server;
    PromoContext promo(server);
    std::vector<App> list = {{"First", "/first.png", "com.example.first"},
                             {"This Game", "/own.png", ownId},
                             {"Third", "/third.jpg", "com.example.third"}};
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    server.route("/first.png", ok(pngIcon()));
    server.route("/own.png", ok(pngIcon() + ""));
    server.route("/third.jpg", ok(jpegIcon()));

    auto parsed = NativeAdsHandler::parseResponse(descriptor(server, 1, list));
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->AppsCount, 2);
    // The entries close up after the drop: the third app of the descriptor is now item 1.
    EXPECT_EQ(parsed->Items[1].Id, "com.example.third");
    auto kept = MoreAppsHandler::parseResponse(descriptor(server, 1, list));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->AppsCount, 3);

    // The window's icon numbers follow the remaining entries.
    spawnTile<SelfCrossPromotionHandler>();
    ASSERT_TRUE(promo.waitFor([&] { return windowFiles.hasIcon(0) && windowFiles.hasIcon(1); }));
    promo.run(5);
    EXPECT_EQ(windowFiles.icon(0), pngIcon());
    // The two formats prove the numbering: file 1 holds the JPEG of the descriptor's third entry,
    // not the PNG served for this app.
    EXPECT_EQ(windowFiles.icon(1), jpegIcon());
    EXPECT_FALSE(windowFiles.hasIcon(2));
    // The icon has a route, so 0 hits means that nobody asked for it.
    EXPECT_EQ(server.hits("/own.png"), 0);
}

TEST(PromoGate, AnOfflineFirstRunLeavesTheGateUnsetAndAnOnlineOneOpensItForGood) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(1);
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    serveIcons(server, list, pngIcon());

    // The context starts online, so it is taken offline before the handler is spawned and can look
    // at the network.
    promo.setOnline(false);
    auto& tile = spawnTile<NativeAdsHandler>();
    promo.run(30);
    EXPECT_FALSE(PlayerPrefs::HasKey("NativeAdsHandle"));
    EXPECT_EQ(server.hits("/descriptor.json"), 0);
    EXPECT_FALSE(tileFiles.cache());

    promo.setOnline(true);
    // Switching the object off and on makes the handler start afresh, now with a network.
    tile.gameObject().SetActive(false);
    tile.gameObject().SetActive(true);
    ASSERT_TRUE(promo.waitFor([&] { return tileFiles.hasIcon(0); }));
    EXPECT_EQ(PlayerPrefs::GetInt("NativeAdsHandle"), 1);

    // Offline again: the gate stays open and the cache keeps the tile going.
    promo.setOnline(false);
    tile.gameObject().SetActive(false);
    // With the sprite cleared, the one found below can only have been set by the offline start,
    // from the files on disk.
    tile.PromoImage->sprite = nullptr;
    tile.gameObject().SetActive(true);
    promo.run(5);
    EXPECT_EQ(PlayerPrefs::GetInt("NativeAdsHandle"), 1);
    EXPECT_NE(tile.PromoImage->sprite, nullptr);
}

TEST(PromoGate, OfflineWithIconsMissingEachMissingIconIsLoggedAndNothingIsRequested) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(3);
    // The window has its own gate key. Setting it stands for an earlier online run; without it an
    // offline handler would be in the first-run state of the test before.
    PlayerPrefs::SetInt("PanelAds", 1);
    windowFiles.writeCache(descriptor(server, 1, list));
    // One icon of three exists, hence the two log lines expected below.
    windowFiles.writeIcon(1, pngIcon());
    promo.setOnline(false);
    auto& window = spawnTile<SelfCrossPromotionHandler>();
    promo.run(3);
    EXPECT_EQ(promo.count("SelfCrossPromo: Failded to load image"), 2u);
    EXPECT_EQ(iconHits(server, list), 0);
    EXPECT_EQ(server.hits("/descriptor.json"), 0);
    // Only icon 1 exists: the window keeps rotating and only ever shows that app.
    Random::InitState(3);
    // 2400 frames, 40 seconds at 60 frames each, leave time for many picks. None may land on app 0
    // or 2, and none may log their missing icons again.
    promo.run(40 * 60);
    EXPECT_NE(window.PromoImage->sprite, nullptr);
    EXPECT_EQ(window.link, "com.example.app1");
    EXPECT_EQ(promo.count("SelfCrossPromo: Failded to load image"), 2u) << "once per missing icon and list";
    // Back online, the missing icons are fetched: being offline refused nothing.
    serveIcons(server, list, pngIcon());
    promo.setOnline(true);
    // The object is not restarted here, so the running handler has to notice the network by
    // itself. Only the icons have routes, so their addresses come from the cached list.
    ASSERT_TRUE(promo.waitFor([&] { return windowFiles.hasIcon(0) && windowFiles.hasIcon(2); }));
}

TEST(PromoGate, ThePageDownloadsEvenOfflineAndLogsTheError) {
    LocalHttpServer server;
    PromoContext promo(server);
    // Nothing listens on this port, so an attempted request ends in an error that can be seen in
    // the log. The address has to be set before the scene is loaded, as the page asks when it
    // starts.
    promo.engine().settings().raw["services"]["crossPromoUrl"] =
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/descriptor.json";
    promo.setOnline(false);
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));
    // Only the start of the line is matched, since the rest is the text of the network error.
    ASSERT_TRUE(promo.waitForLine("MoreAppsPage: WWW error: "));
    EXPECT_EQ(promo.count("MoreAppsPage: WWW error: "), 1u);
}

TEST(PromoFailures, ABadAnswerIsOneLineAndLeavesTheCacheAndTheShownEntryAsTheyWere) {
    struct Case {
        const char* name;
        HttpReply descriptorReply;  // body "" serves a valid newer descriptor
        std::string badIcon;        // empty: the icon is fine
        float timeoutSeconds;
        int maxDescriptorBytes;
        std::string line;
    };
    // A body of over 8000 bytes, well under the usual limit of 65536 but over the 1024 its row
    // sets, so size is the only thing wrong with it at the transfer.
    const std::string big = "{\"Version\": 9, \"pad\": \"" + std::string(8000, 'x') + "\"}";
    // Where a broken descriptor states a version it is 9, above the cached 1, so a failure that
    // went unnoticed would not be hidden by the version rule.
    const std::vector<Case> cases = {
        {"404", {404, "Not Found", {}, "gone", 0, true}, "", 5, 65536, "NativeAds: WWW error: 404 Not Found"},
        {"500",
         {500, "Internal Server Error", {}, "oops", 0, true},
         "",
         5,
         65536,
         "NativeAds: WWW error: 500 Internal Server Error"},
        {"slower than the limit",
         {200, "OK", {}, "{\"Version\": 9}", 3000, true},
         "",
         0.3f,
         65536,
         "NativeAds: WWW error: "},
        {"truncated body",
         {200, "OK", {"Content-Length: 4000"}, "{\"Version\": 9, \"AppsList-Android\": [", 0, false},
         "",
         5,
         65536,
         "NativeAds: WWW error: "},
        {"oversized body", ok(big), "", 5, 1024, "NativeAds: WWW error: the response is larger than 1024 bytes"},
        {"not JSON", ok("<html>maintenance</html>"), "", 5, 65536,
         "NativeAds: Error parsing downloaded descriptor file"},
        {"list is an object", ok("{\"Version\": 9, \"AppsList-Android\": {\"AppTitle\": \"x\"}}"), "", 5, 65536,
         "NativeAds: Error parsing downloaded descriptor file"},
        {"icon is not an image", ok(""), "this is no picture", 5, 65536, "NativeAds: Icon 0 is not a usable image"},
        {"icon of too many pixels", ok(""), opaquePng(1100), 5, 65536,
         "NativeAds: Icon 0 is not a usable image (image of 1100 x 1100 pixels is over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        PromoContext promo(server);
        auto list = apps(1);
        const std::string cached = descriptor(server, 1, list);
        tileFiles.writeCache(cached);
        tileFiles.writeIcon(0, pngIcon());
        HttpReply reply = c.descriptorReply;
        // Version 2 beats the cached 1, so the handler accepts the list and gets as far as the bad
        // icon.
        if (reply.body.empty()) reply.body = descriptor(server, 2, list);
        server.route("/descriptor.json", reply);
        serveIcons(server, list, c.badIcon.empty() ? pngIcon() : c.badIcon);

        auto& tile = spawnTile<NativeAdsHandler>(c.timeoutSeconds, c.maxDescriptorBytes);
        ASSERT_TRUE(promo.waitForLine(c.line));
        // Ten more frames let a repeated line show up before the count is taken.
        promo.run(10);
        EXPECT_EQ(promo.count(c.line), 1u);
        // The ending depends on what failed: a bad descriptor leaves the old cache in place, while
        // a bad icon comes after the new list was accepted and leaves a gap in the icon files.
        const std::string kept = c.badIcon.empty()
                                     ? "; the cached descriptor " + tileFiles.cachePath() + " stays as it was"
                                     : "; the icon file " + tileFiles.iconPath(0) + " is still missing";
        EXPECT_TRUE(promo.logged(kept)) << "the line says what is left on disk";
        if (!c.badIcon.empty()) {
            // The newer list was accepted: the old icon is not its icon, and
            // a missing one is fetched again by a later run.
            EXPECT_FALSE(tileFiles.hasIcon(0));
        } else {
            EXPECT_EQ(tileFiles.icon(0), pngIcon());
            EXPECT_EQ(tileFiles.cache(), cached);
        }
        // Holds in the icon rows too: the picture already shown stays up although its file is
        // gone.
        EXPECT_NE(tile.PromoImage->sprite, nullptr);
        EXPECT_EQ(tile.link, list[0].id);
    }
}

TEST(PromoCache, AnUnreadableCacheCountsAsAbsentAndTheNextValidDescriptorReplacesIt) {
    // Three ways to be unreadable: JSON cut off in the middle, an empty file, and valid JSON that
    // is a list where an object is needed.
    for (const char* broken : {"{\"Version\": 3, \"AppsList-And", "", "[1, 2]"}) {
        SCOPED_TRACE(broken);
        LocalHttpServer server;
        PromoContext promo(server);
        auto list = apps(2);
        const std::string served = descriptor(server, 1, list);
        server.route("/descriptor.json", ok(served));
        serveIcons(server, list, pngIcon());
        tileFiles.writeCache(broken);
        // The gate is open as after an earlier run, so the handler meets the broken file as a
        // returning player's would.
        PlayerPrefs::SetInt("NativeAdsHandle", 1);

        auto& tile = spawnTile<NativeAdsHandler>();
        ASSERT_TRUE(promo.waitFor([&] { return tile.PromoImage->sprite != nullptr; }));
        EXPECT_TRUE(promo.logged("NativeAds: Json parse error"));
        // This line shows that the handler went on as if there had been no cache at all, so even
        // version 1 is accepted.
        EXPECT_TRUE(promo.logged("NativeAds: First time file load"));
        EXPECT_FALSE(promo.logged("desciptor is NULL"));
        EXPECT_EQ(tileFiles.cache(), served);
    }
}

TEST(PromoCache, ThePageKeepsItsOwnCacheAndAsksOncePerRun) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(2);
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    serveIcons(server, list, jpegIcon());
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));
    // Icon 1 is the last of the two, and the 30 frames after it leave room for a second descriptor
    // request, which must not come.
    ASSERT_TRUE(promo.waitFor([&] { return pageFiles.hasIcon(1); }));
    promo.run(30);
    EXPECT_EQ(pageFiles.cache(), descriptor(server, 1, list));
    // The page writes under its own file name, so the tile's cache must still be absent.
    EXPECT_FALSE(tileFiles.cache());
    EXPECT_EQ(server.hits("/descriptor.json"), 1);
    EXPECT_TRUE(promo.logged("MoreAppsPage: data path: " + pageFiles.cachePath()));
}

TEST(PromoFailures, IconAddressesThatAreNotWebAddressesAreNeverFetched) {
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/icon.png", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(address);
        LocalHttpServer server;
        PromoContext promo(server);
        // Built by hand because descriptor() puts the server's address in front of each icon path,
        // which would turn these into web addresses.
        nlohmann::json document = {
            {"Version", 1}, {"AppsList-Android", {{{"AppTitle", "A"}, {"IconUrl", address}, {"Id", "com.a.b"}}}}};
        server.route("/descriptor.json", ok(document.dump()));
        spawnTile<NativeAdsHandler>();
        ASSERT_TRUE(promo.waitForLine("NativeAds: Failded to load image"));
        EXPECT_TRUE(promo.logged("NativeAds: WWW error: only http and https addresses are fetched"));
        EXPECT_FALSE(tileFiles.hasIcon(0));
    }
}

TEST(PromoIconsOfAList, ANewerListWhoseIconsAllFailedIsCompletedByTheNextRun) {
    LocalHttpServer server;
    // The directory and the server outlive both runs; what the first run leaves on disk is what
    // the second starts from.
    TemporaryDirectory data;
    auto oldList = apps(2, "/old");
    auto newList = apps(3, "/new");
    {
        // The inner block destroys the first engine before the second opens the same directory,
        // like closing the app and starting it again.
        PromoContext first(server, data.path());
        tileFiles.writeCache(descriptor(server, 1, oldList));
        for (int i = 0; i < 2; ++i) tileFiles.writeIcon(i, jpegIcon());
        server.route("/descriptor.json", ok(descriptor(server, 2, newList)));  // its icons answer 404
        spawnTile<NativeAdsHandler>();
        // One line for each of the three entries, so all the icons have been tried before the
        // files are looked at.
        ASSERT_TRUE(first.waitFor([&] { return first.count("NativeAds: Failded to load image") >= 3; }));
        // The new list is kept although none of its icons arrived.
        EXPECT_EQ(tileFiles.cache(), descriptor(server, 2, newList));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(tileFiles.hasIcon(i)) << "no old icon beside a new entry, " << i;
    }
    // The served descriptor is still version 2, equal to the cached one, so it is not taken again.
    // The second run has to find the gaps by looking for missing icon files.
    serveIcons(server, newList, pngIcon());
    PromoContext second(server, data.path());
    auto& tile = spawnTile<NativeAdsHandler>();
    ASSERT_TRUE(second.waitFor([&] {
        return tileFiles.icon(0) == pngIcon() && tileFiles.icon(1) == pngIcon() && tileFiles.icon(2) == pngIcon();
    }));
    ASSERT_TRUE(second.waitFor([&] { return tile.PromoImage->sprite != nullptr; }));
    // Tests the prefix only, as any of the three apps may have been picked.
    EXPECT_EQ(tile.link.rfind("com.example.app", 0), 0u);
}

TEST(PromoIconsOfAList, ALongListAndHugeIconsAreKeptWithinBounds) {
    LocalHttpServer server;
    PromoContext promo(server);
    promo.setOnline(false);
    // Offline with the gate open, the handler can work only from the cache and the icon files.
    PlayerPrefs::SetInt("NativeAdsHandle", 1);
    auto list = apps(40);
    tileFiles.writeCache(descriptor(server, 1, list));
    // 1000 by 1000 pixels are accepted, unlike the 1100 by 1100 refused above, so these icons are
    // decoded and then have to be shrunk to 256 at most.
    const std::string huge = opaquePng(1000);
    // The entries past the limit get files as well, so a pick beyond it would show a picture and
    // be caught by its link.
    for (int i = 0; i < 40; ++i) tileFiles.writeIcon(i, huge);
    auto parsed = NativeAdsHandler::parseResponse(descriptor(server, 1, list));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->AppsCount, NativeAdsHandler::maxApps);
    EXPECT_EQ(static_cast<int>(parsed->Items.size()), NativeAdsHandler::maxApps);

    Random::InitState(1);
    auto& tile = spawnTile<NativeAdsHandler>();
    std::set<std::string> links;
    for (int refresh = 0; refresh < 20; ++refresh) {
        // Refreshes come every two seconds; 121 frames are just over that at 60 a second, so each
        // round sees a new pick.
        promo.run(121);
        ASSERT_NE(tile.PromoImage->sprite, nullptr);
        EXPECT_LE(tile.PromoImage->sprite->texture()->width(), 256);
        EXPECT_LE(tile.PromoImage->sprite->texture()->height(), 256);
        links.insert(tile.link);
    }
    // "com.example.app" is 15 characters long, so the rest is the app's number: "com.example.app7"
    // gives 7.
    for (const std::string& link : links) EXPECT_LT(std::stoi(link.substr(15)), NativeAdsHandler::maxApps) << link;
    // Decoded once: with the files spoilt, the picks go on from memory.
    for (int i = 0; i < 40; ++i) tileFiles.writeIcon(i, "no longer an image");
    std::set<const Sprite*> shown;
    for (int refresh = 0; refresh < 10; ++refresh) {
        promo.run(121);
        shown.insert(tile.PromoImage->sprite.get());
    }
    // More than one sprite means the picks still change, which they could not do if each one
    // needed its file.
    EXPECT_GT(shown.size(), 1u);
}

// A hostile server whose icons never become usable images: each refused
// icon is asked for once per list, a failing address is tried again only
// after a growing wait, and each icon gets its lines once however many
// refreshes pass; a newer list asks again.
TEST(PromoIconsOfAList, RefusedIconsAreFetchedOncePerListAndFailingOnesBackOff) {
    // A refused answer is final for this list, such as a 404 or bytes that are no image; a 503 is
    // not, and is tried again after a wait.
    struct Served {
        const char* what;
        HttpReply reply;
        bool refused;
    };
    const std::vector<Served> kinds = {
        {"bytes that are no image", ok("<html>not an icon</html>"), true},
        {"a PNG header over garbage", ok(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01')), true},
        {"not found", {404, "Not Found", {}, "gone", 0, true}, true},
        {"a server error", {503, "Service Unavailable", {}, "busy", 0, true}, false},
    };
    LocalHttpServer server;
    PromoContext promo(server);
    // Eight icons of each kind, as a list of 32 would have.
    auto list = apps(static_cast<int>(kinds.size()) * 8);
    // The kinds are dealt out in turn: icon 5 gets kind 1, and each of the four has 8 icons of the
    // 32.
    for (size_t i = 0; i < list.size(); ++i) server.route(list[i].iconPath, kinds[i % kinds.size()].reply);
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    spawnTile<NativeAdsHandler>();
    ASSERT_TRUE(promo.waitFor([&] { return promo.count("NativeAds: Failded to load image") >= list.size(); }));
    // The failing ones come round again after their wait; then a minute of refreshes every two seconds.
    ASSERT_TRUE(promo.waitFor([&] {
        // Waits for a second request to each icon that answers 503, which proves that the tries go
        // on after the first failure.
        for (size_t i = 0; i < list.size(); ++i)
            if (!kinds[i % kinds.size()].refused && server.hits(list[i].iconPath) < 2) return false;
        return true;
    }));
    promo.run(60 * 60);
    for (size_t i = 0; i < list.size(); ++i) {
        const Served& kind = kinds[i % kinds.size()];
        SCOPED_TRACE(std::string(kind.what) + ", icon " + std::to_string(i));
        if (kind.refused) {
            EXPECT_EQ(server.hits(list[i].iconPath), 1);
        } else {
            // With waits of 10, 20 and 40 s the requests fall at about 0, 10, 30 and 70 s, so 5
            // leaves room for one more.
            EXPECT_LE(server.hits(list[i].iconPath), 5) << "10, 20, 40 s and more between tries";
        }
        // The slash and the ending are part of the search, so icon 1 does not also count the lines
        // of icon 11.
        EXPECT_EQ(promo.count("/icon" + std::to_string(i) + ".png"), 1u) << "one line naming the address";
        EXPECT_FALSE(tileFiles.hasIcon(static_cast<int>(i)));
    }
    // One line per icon in total, those asked for several times included.
    EXPECT_EQ(promo.count("NativeAds: Failded to load image"), list.size());

    // A newer list with the same addresses is a new chance for each.
    const int before = iconHits(server, list);
    // The version has to rise to 2, because an equal one would be refused and the icons would stay
    // given up.
    server.route("/descriptor.json", ok(descriptor(server, 2, list)));
    promo.engine().module<PromoRunState>().nativeAdsChecked = false;  // as the next run of the app
    // The sum has to grow by 32, one request per icon. The waits left over from the old list must
    // not hold the new one back.
    ASSERT_TRUE(promo.waitFor([&] { return iconHits(server, list) >= before + static_cast<int>(list.size()); }));
}
