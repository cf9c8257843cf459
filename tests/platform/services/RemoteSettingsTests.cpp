/*
 * Checks which source answers a boolean flag: the fetched document, the copy cached by an earlier
 * run, the defaults shipped in the settings, or the caller's own default. The address goes into
 * the engine's settings before the service starts, and ticking the engine lets the fetch settle.
 * Several contexts in turn use one data folder to show what a fetch leaves for the next run. A
 * local server or a closed port plays the remote side.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/core/DataFile.h"
#include "platform/core/Files.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/services/RemoteSettings.h"

namespace {
// Starts the game's remote settings against `url` and waits for the fetch.
void startWith(TestContext& context, const std::string& url) {
    context.engine->settings().raw["services"]["remoteSettingsUrl"] = url;
    auto& service = RemoteSettingsService::of(*context.engine);
    service.start();
    // settled() must become true after a failed fetch too, since the offline tests wait on it in
    // the same way.
    ASSERT_TRUE(tickUntil(*context.engine, [&] { return service.settled(); }));
}

// Nothing listens on this port, so the connection is refused at once and the test need not sit
// through a timeout.
std::string offlineUrl() { return "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/settings"; }
}  // namespace

TEST(RemoteSettings, FetchedFlagIsAnsweredAndStillHoldsOffline) {
    TemporaryDirectory data;
    LocalHttpServer server;
    server.route("/settings", {200, "OK", {}, R"({"block_ad": true, "count": 3, "label": "true"})", 0, true});
    {
        TestContext context(headlessIn(data.path()));
        startWith(context, server.url("/settings"));
        EXPECT_TRUE(RemoteSettings::GetBool("block_ad"));
        EXPECT_FALSE(RemoteSettings::GetBool("count"));  // only true booleans count
        EXPECT_FALSE(RemoteSettings::GetBool("label"));
        EXPECT_FALSE(RemoteSettings::GetBool("absent"));
        // The cache has to be on disk once the fetch has settled; the offline context below has
        // nothing else to read the fetched document from.
        EXPECT_TRUE(Files::exists(data.file(RemoteSettingsService::cacheFileName)));
    }
    TestContext offline(headlessIn(data.path()));
    startWith(offline, offlineUrl());
    EXPECT_TRUE(RemoteSettings::GetBool("block_ad"));
    EXPECT_TRUE(offline.engine->log().contains("Remote settings not fetched"));
}

TEST(RemoteSettings, FalseWhenOfflineWithoutCacheOrWithNoAddress) {
    for (bool withAddress : {true, false}) {
        SCOPED_TRACE(withAddress);
        TestContext context;
        // The project ships block_ad as true, which would otherwise answer in place of the
        // caller's default.
        context.engine->settings().raw["services"].erase("remoteSettingsDefaults");
        startWith(context, withAddress ? offlineUrl() : "");
        EXPECT_FALSE(RemoteSettings::GetBool("block_ad"));
        // Asked with both defaults: the same flag gives false and then true, which shows that no
        // stored value is answering.
        EXPECT_TRUE(RemoteSettings::GetBool("block_ad", true));
    }
}

TEST(RemoteSettings, ShippedDefaultsAnswerUntilAFetchedDocumentReplacesThem) {
    TemporaryDirectory data;
    {
        TestContext context(headlessIn(data.path()));
        startWith(context, offlineUrl());
        EXPECT_TRUE(RemoteSettings::GetBool("block_ad")) << "the project ships block_ad true";
    }
    LocalHttpServer server;
    // The document leaves block_ad out. If it were merged with the shipped defaults the flag would
    // stay true; it replaces them as a whole, so the flag becomes false.
    server.route("/settings", {200, "OK", {}, R"({"other": true})", 0, true});
    {
        TestContext context(headlessIn(data.path()));
        startWith(context, server.url("/settings"));
        EXPECT_FALSE(RemoteSettings::GetBool("block_ad")) << "a fetched document holds every value";
    }
    // After a restart without a connection the cached document still takes precedence over the
    // shipped defaults.
    TestContext cached(headlessIn(data.path()));
    startWith(cached, offlineUrl());
    EXPECT_FALSE(RemoteSettings::GetBool("block_ad")) << "and so does its cache";
}

TEST(RemoteSettings, UnusableDownloadKeepsTheCachedAnswer) {
    TemporaryDirectory data;
    std::string cache = data.file(RemoteSettingsService::cacheFileName);
    // Writing the cache by hand stands for an earlier successful fetch.
    ASSERT_TRUE(Files::writeAtomically(cache, R"({"block_ad": true})"));
    LocalHttpServer server;
    // Four ways to be unusable: no JSON, JSON that is not an object, an error status and a
    // redirect. The last two carry a valid document saying false, so using their body would flip
    // the answer.
    server.route("/broken", {200, "OK", {}, "<html>maintenance</html>", 0, true});
    server.route("/list", {200, "OK", {}, "[true]", 0, true});
    server.route("/gone", {500, "Internal Server Error", {}, R"({"block_ad": false})", 0, true});
    // A redirect without a Location is not followed; its body is no document.
    server.route("/moved", {301, "Moved Permanently", {}, R"({"block_ad": false})", 0, true});
    for (const char* path : {"/broken", "/list", "/gone", "/moved"}) {
        SCOPED_TRACE(path);
        TestContext context(headlessIn(data.path()));
        startWith(context, server.url(path));
        EXPECT_TRUE(RemoteSettings::GetBool("block_ad"));
        // The file is compared as well as the answer, because an overwritten cache would do its
        // harm in the next run.
        EXPECT_EQ(*Files::read(cache), R"({"block_ad": true})");
    }
}

TEST(RemoteSettings, NewerDocumentReplacesTheCache) {
    TemporaryDirectory data;
    ASSERT_TRUE(Files::writeAtomically(data.file(RemoteSettingsService::cacheFileName), R"({"block_ad": true})"));
    LocalHttpServer server;
    server.route("/settings", {200, "OK", {}, R"({"block_ad": false})", 0, true});
    TestContext context(headlessIn(data.path()));
    // Does the steps of startWith by hand, because the flag has to be asked between start() and
    // the first tick.
    context.engine->settings().raw["services"]["remoteSettingsUrl"] = server.url("/settings");
    auto& service = RemoteSettingsService::of(*context.engine);
    service.start();
    EXPECT_TRUE(RemoteSettings::GetBool("block_ad"));  // the cache answers until the fetch is in
    ASSERT_TRUE(tickUntil(*context.engine, [&] { return service.settled(); }));
    EXPECT_FALSE(RemoteSettings::GetBool("block_ad"));
    // The new body replaces the old cache in full, so the next start without a connection answers
    // false.
    EXPECT_EQ(*Files::read(data.file(RemoteSettingsService::cacheFileName)), R"({"block_ad": false})");
}
