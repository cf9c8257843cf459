// The shipped views and the local descriptor server tool, end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "crosspromo/CrossPromoTestSupport.h"
#include "crosspromo/MoreAppsPageUtils.h"
#include "crosspromo/MoreAppsScrollController.h"
#include "crosspromo/NativeAdsHandler.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Text.h"
#include "platform/presentation/Texture2D.h"
#include "platform/services/DecodedSprite.h"
#include "platform/services/WebRequest.h"

using namespace promo_test;

namespace {
// The address goes into the settings before the scene loads, so the scene's components can find it
// from their first frame. Changing it after the load would test another order of events.
void openScene(PromoContext& promo, const std::string& scene, const std::string& descriptorUrl) {
    promo.engine().settings().raw["services"]["crossPromoUrl"] = descriptorUrl;
    promo.engine().scenes().loadFileNow(promo.engine().assetPath(scene));
}

// Builds a well-formed descriptor address on a port nobody listens on, so the download fails at
// the connection and not with an HTTP status.
std::string closedAddress() {
    return "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/descriptor.json";
}

// Throws when the object is not found, which gtest reports as a failure with the name in it. The
// named object must carry a Button.
Button& buttonNamed(const std::string& name) {
    GameObject* object = GameObject::Find(name);
    if (!object) throw std::runtime_error("no active object " + name);
    return *object->GetComponent<Button>();
}

// Relies on Find seeing active objects only: a view that is in the scene but switched off counts
// as not shown.
bool shown(const std::string& name) { return GameObject::Find(name) != nullptr; }
// The text of an object given as "Active Root/Child/Grandchild".
Text& textOf(const std::string& path) {
    size_t slash = path.find('/');
    GameObject* object = GameObject::Find(path.substr(0, slash));
    // Each round goes one name deeper. For "Promo Tile/Face/Caption" slash is 10 and next is 15,
    // which cuts out "Face"; then next is npos, the rest "Caption" is taken and the loop ends.
    // Only the root must be active, as children are matched by name alone.
    while (object && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        std::string name = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
        // Stays null when no child has the name, which ends the walk and leads to the throw below.
        GameObject* child = nullptr;
        for (const auto& candidate : object->children())
            if (candidate->name() == name) child = candidate.get();
        object = child;
        slash = next;
    }
    if (!object || !object->GetComponent<Text>()) throw std::runtime_error("no text at " + path);
    return *object->GetComponent<Text>();
}
}  // namespace

TEST(PromoScene, TheViewsAppearOnlyWithAPromotedAppToShowAndSayWhatTheyShow) {
    for (const char* scene : {"scenes/test_crosspromo.json", "scenes/main_menu.json"}) {
        SCOPED_TRACE(scene);
        {
            // The inner block ends this server and context before the second pair is made, so the
            // two halves share neither.
            SCOPED_TRACE("nothing to download");
            LocalHttpServer server;
            PromoContext promo(server);
            openScene(promo, scene, closedAddress());
            // The checks below are about things that stay away, so there is no condition to wait
            // for: a fixed number of frames gives the failed download time to show its effect.
            promo.run(240);
            EXPECT_TRUE(shown("Promo Tile"));
            EXPECT_FALSE(shown("Face")) << "no placeholder tile";
            EXPECT_FALSE(shown("Featured Button"));
            EXPECT_FALSE(shown("More Apps Button"));
        }
        LocalHttpServer server;
        PromoContext promo(server);
        std::vector<App> list = {{"Gem Drop", "/gem.jpg", "com.example.gemdrop"},
                                 {"Sky Hook", "/sky.png", "com.example.skyhook"}};
        // The routes are in place before the scene opens, so its first request already finds them.
        // One icon is a JPEG and the other a PNG, which takes both formats through the views.
        server.route("/descriptor.json", ok(descriptor(server, 1, list)));
        server.route("/gem.jpg", ok(jpegIcon()));
        server.route("/sky.png", ok(pngIcon()));
        openScene(promo, scene, server.url("/descriptor.json"));
        ASSERT_TRUE(
            promo.waitFor([] { return shown("Face") && shown("Featured Button") && shown("More Apps Button"); }));
        const std::string tileTitle = textOf("Promo Tile/Face/Caption").text;
        // Either title passes, because the test does not fix which of the two apps is picked.
        EXPECT_TRUE(tileTitle == "Gem Drop" || tileTitle == "Sky Hook") << tileTitle;

        buttonNamed("Featured Button").Click();
        promo.run(1);
        ASSERT_TRUE(shown("Promo Window"));
        const std::string windowTitle = textOf("Promo Window/Panel/App Title").text;
        EXPECT_TRUE(windowTitle == "Gem Drop" || windowTitle == "Sky Hook") << windowTitle;
        // The window and the page both have a "Close Button", and the lookup is by name alone. The
        // window must be closed before the page opens, or the click could reach the wrong one.
        buttonNamed("Close Button").Click();
        promo.run(1);
        EXPECT_FALSE(shown("Promo Window"));

        buttonNamed("More Apps Button").Click();
        promo.run(1);
        ASSERT_TRUE(shown("More Apps Page"));
        EXPECT_EQ(textOf("More Apps Page/Panel/Title").text, "OUR OTHER GAMES");
        // The controller sits on "More Apps", not on the "More Apps Page" object that opens and
        // closes.
        auto* page = GameObject::Find("More Apps")->GetComponent<Orvane::MoreAppsPage::MoreAppsScrollController>();
        EXPECT_EQ(page->ItemCount(), 2);
        buttonNamed("Close Button").Click();
        promo.run(1);
        EXPECT_FALSE(shown("More Apps Page"));
        EXPECT_FALSE(promo.logged("desciptor is NULL"));
    }
}

// tools/promo_server.py on any free port; the first line it prints is the
// descriptor's address. A test stops it with /quit; one that fails first
// leaves it to its time limit.
struct ToolServer {
    FILE* process = nullptr;
    std::string address;

    // Returns once the tool has printed its first line, since fgets blocks until then. A tool that
    // fails to start still leaves a process, because popen only reports on the shell; the address
    // is then empty.
    explicit ToolServer(int apps) {
        const std::string tool = std::string(TARNEL_FIXTURES) + "/../../tools/promo_server.py";
        process = ::popen(
            ("timeout 120 python3 '" + tool + "' --port 0 --apps " + std::to_string(apps) + " 2>/dev/null").c_str(),
            "r");
        char line[256] = {0};
        if (process && std::fgets(line, sizeof(line), process)) address = line;
        while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
    }
    // pclose waits for the tool to end. A test that has closed the process itself leaves null
    // here, so it is not closed twice.
    ~ToolServer() {
        if (process) ::pclose(process);
    }
    // A copy would hold the same stream and close it a second time.
    ToolServer(const ToolServer&) = delete;
    ToolServer& operator=(const ToolServer&) = delete;
    // Cuts the 16 characters of "/descriptor.json" off the end, so the address must end with them.
    // An empty address gives an empty base.
    std::string base() const { return address.substr(0, address.size() - std::string("/descriptor.json").size()); }
};

TEST(PromoServerTool, ServesADescriptorWhoseIconsDecodeAndBumpsItsVersion) {
    ToolServer tool(3);
    ASSERT_NE(tool.process, nullptr);
    const std::string& address = tool.address;
    // rfind from position 0 can only match at the start, so this is a prefix test. It also stops
    // the test when the tool printed no address.
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    const std::string base = tool.base();

    TestContext context;
    // Frames are run until the request is done. The checks are EXPECT because an ASSERT cannot be
    // used in a lambda that returns a value.
    auto fetch = [&](const std::string& url) {
        auto request = WebRequest::Get(url);
        EXPECT_TRUE(tickUntil(*context.engine, [&] { return request->isDone(); }));
        EXPECT_TRUE(request->succeeded()) << url << ": " << request->error();
        return request;
    };
    auto document = nlohmann::json::parse(fetch(address)->text());
    EXPECT_EQ(document["Version"], 1);
    ASSERT_EQ(document["AppsList-Android"].size(), 3u);
    bool sawJpeg = false;
    for (const auto& app : document["AppsList-Android"]) {
        std::string icon = app["IconUrl"].get<std::string>();
        sawJpeg |= icon.ends_with(".jpg");
        std::string problem;
        EXPECT_NE(spriteFromImageBytes(fetch(icon)->bytes(), 40.0f, &problem), nullptr) << icon << ": " << problem;
    }
    EXPECT_TRUE(sawJpeg);
    fetch(base + "/bump");
    EXPECT_EQ(nlohmann::json::parse(fetch(address)->text())["Version"], 2);
    fetch(base + "/quit");
    // The exchange empties the field first, so the destructor has nothing left to close. Status 0
    // means the tool ended by itself after /quit: timeout reports 124 when it has to stop it.
    EXPECT_EQ(::pclose(std::exchange(tool.process, nullptr)), 0);
}

namespace {
// Whether every icon of the tile's cached list holds `bytes`, and nothing
// past the list is left on disk.
bool tileIconsAre(const std::string& bytes, int count) {
    for (int i = 0; i < count; ++i)
        if (tileFiles.icon(i) != bytes) return false;
    // With a count of 4, icons 0 to 3 must match and there must be no icon 4.
    return !tileFiles.hasIcon(count);
}
}  // namespace

// The menu's tile keeps refreshing while a newer, longer list arrives: the
// forced refresh and the older chain both download icons at once.
TEST(PromoScene, ANewerLongerDescriptorArrivingMidDownloadReplacesEveryIcon) {
    struct Case {
        const char* name;
        std::string cachedText;  // empty: a cached descriptor of two apps, version 1
        int oldIconsOnDisk;
    };
    const std::vector<Case> cases = {
        {"newer version over a parsed cache", "", 1},
        {"a cache that does not parse", "{not json", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        PromoContext promo(server);
        auto oldList = apps(2, "/old");
        auto newList = apps(4, "/new");
        // The first case's descriptor is made here because it needs the running server's
        // addresses. Cache and icons must be on disk before the scene loads, or the tile would
        // start without them.
        tileFiles.writeCache(c.cachedText.empty() ? descriptor(server, 1, oldList) : c.cachedText);
        // In the first case icon 0 is there and icon 1 is missing, so the old chain has something
        // to download.
        for (int i = 0; i < c.oldIconsOnDisk; ++i) tileFiles.writeIcon(i, pngIcon());
        // The old list's missing icon is slow, so the chain is mid-download
        // when the newer descriptor has been accepted; the new icons are
        // slow too, so the forced refresh overlaps the next pick's chain.
        for (const App& app : oldList) server.route(app.iconPath, {200, "OK", {}, pngIcon(), 400, true});
        // Old icons are PNG and new ones JPEG, so the bytes on disk tell which list an icon came
        // from.
        for (const App& app : newList) server.route(app.iconPath, {200, "OK", {}, jpegIcon(), 250, true});
        server.route("/descriptor.json", ok(descriptor(server, 2, newList)));

        promo.engine().scenes().loadFileNow(promo.engine().assetPath("scenes/main_menu.json"));
        // Two of the four icons replace old ones and two extend the list.
        ASSERT_TRUE(promo.waitFor([&] { return tileIconsAre(jpegIcon(), 4); }));
        // Both chains go on picking; later downloads must not bring old bytes back.
        promo.run(600);
        EXPECT_TRUE(tileIconsAre(jpegIcon(), 4));
        EXPECT_EQ(tileFiles.cache(), descriptor(server, 2, newList));
        auto* tile = GameObject::Find("Promo Tile")->GetComponent<NativeAdsHandler>();
        ASSERT_NE(tile, nullptr);
        EXPECT_NE(tile->link.find("com.example.app"), std::string::npos) << tile->link;
    }
}

// The tool serves PNG icons with see-through corners and JPEG icons, which
// cannot have any: on the page they all come out with the same round shape.
TEST(PromoServerTool, PngAndJpegIconsAreShownWithTheSameShape) {
    ToolServer tool(4);
    ASSERT_NE(tool.process, nullptr);
    const std::string& address = tool.address;

    // The context needs a server, but this one gets no routes: the descriptor comes from the tool.
    LocalHttpServer unused;
    PromoContext promo(unused);
    openScene(promo, "scenes/test_crosspromo.json", address);
    auto* list = GameObject::Find("More Apps")->GetComponent<Orvane::MoreAppsPage::MoreAppsScrollController>();
    // Index 3 is the last of the four icons. The item count is awaited too, as a file on disk does
    // not show that the page has its items.
    EXPECT_TRUE(promo.waitFor([&] { return pageFiles.hasIcon(3) && list->ItemCount() == 4; }));
    promo.run(2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto sprite = Orvane::MoreAppsPage::Utils::GetSprite(i);
        ASSERT_NE(sprite, nullptr);
        const Texture2D& pixels = *sprite->texture();
        // Two opposite corners must be fully clear and the centre solid, so neither a square icon
        // nor an empty one passes.
        EXPECT_EQ(pixels.GetPixel32(0, 0).a, 0);
        EXPECT_EQ(pixels.GetPixel32(pixels.width() - 1, pixels.height() - 1).a, 0);
        EXPECT_EQ(pixels.GetPixel32(pixels.width() / 2, pixels.height() / 2).a, 255);
    }
    auto request = WebRequest::Get(tool.base() + "/quit");
    // The wait's result is not checked, as the exit status below shows whether the tool stopped.
    promo.waitFor([&] { return request->isDone(); });
    EXPECT_EQ(::pclose(std::exchange(tool.process, nullptr)), 0);
}
