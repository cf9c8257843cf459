// The display side: icons fetched in order before the first pick, the
// random pick, the more-apps page built from the scene's entries and then
// from the descriptor, and the store links.
#include <gtest/gtest.h>

#include <set>

#include "CrossPromoTestSupport.h"
#include "crosspromo/ItemLoader.h"
#include "crosspromo/ItemView.h"
#include "crosspromo/MoreAppsHandler.h"
#include "crosspromo/MoreAppsScrollController.h"
#include "crosspromo/NativeAdsHandler.h"
#include "crosspromo/StoreLinks.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Text.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/Random.h"

using namespace promo_test;
using Orvane::MoreAppsPage::ItemLoader;
using Orvane::MoreAppsPage::ItemView;
using Orvane::MoreAppsPage::MoreAppsScrollController;

namespace {
// Leaves the timeout and the size limit at the handler's own defaults. The image is assigned while
// the object is inactive, so it is in place when the handler starts.
NativeAdsHandler& spawnTile() {
    GameObject& object = GameObject::Create("Tile");
    object.SetActive(false);
    auto& image = object.AddComponent<Image>();
    auto& handler = object.AddComponent<NativeAdsHandler>();
    handler.logOn = true;
    handler.PromoImage = image;
    object.SetActive(true);
    return handler;
}

// The titles on the page, top to bottom, leaving out entries cleared this frame.
std::vector<std::string> pageTitles() {
    std::vector<std::string> titles;
    GameObject* content = GameObject::Find("Content");
    // No active Content object gives an empty list, not a failure, so this can be polled while the
    // page is still being set up.
    if (!content) return titles;
    for (const auto& child : content->children()) {
        // A destroyed entry remains among the children until the frame ends. Counting it would mix
        // the old entries with those that replace them.
        if (child->isMarkedForDestruction()) continue;
        if (auto* view = child->GetComponent<ItemView>()) titles.push_back(view->appName->text);
    }
    return titles;
}

// Find passes over inactive objects, so a hidden button and a missing one both give false.
bool pageButtonShown() { return GameObject::Find("Open Button") != nullptr; }
}  // namespace

TEST(PromoTile, IconsAreFetchedOneByOneInIndexOrderBeforeTheFirstPick) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(3);
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    for (const App& app : list) server.route(app.iconPath, ok(pngIcon()));
    auto& tile = spawnTile();

    std::vector<int> appeared;
    bool pickedEarly = false;
    // The condition doubles as a recorder: on each tick it notes icon files not seen before, in
    // the order they show up, and stops at the first sprite.
    ASSERT_TRUE(promo.waitFor([&] {
        for (int i = 0; i < 3; ++i) {
            if (tileFiles.hasIcon(i) && std::find(appeared.begin(), appeared.end(), i) == appeared.end())
                appeared.push_back(i);
        }
        // A sprite while fewer than three files have been seen would mean that the pick did not
        // wait for the downloads.
        if (appeared.size() < 3 && tile.PromoImage->sprite) pickedEarly = true;
        return tile.PromoImage->sprite != nullptr;
    }));
    EXPECT_EQ(appeared, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(pickedEarly);
    for (const App& app : list) EXPECT_EQ(server.hits(app.iconPath), 1) << app.iconPath;
}

// Drives repeated refreshes from a prepared cache and collects what was shown and what was drawn.
// The two sets differ when an entry has no icon: it can be drawn, but the tile keeps its previous
// link and sprite.
TEST(PromoTile, ThePickIsUniformAndAPickWithoutAnIconLeavesTheTileAsItWas) {
    struct Case {
        const char* name;
        int apps;
        std::set<int> iconsOnDisk;
        std::set<std::string> expectedLinks;
    };
    const std::vector<Case> cases = {
        {"one item always shows", 1, {0}, {"com.example.app0"}},
        {"every item comes up", 3, {0, 1, 2}, {"com.example.app0", "com.example.app1", "com.example.app2"}},
        {"an item without its icon never shows", 2, {0}, {"com.example.app0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        PromoContext promo(server);
        promo.setOnline(false);  // works from the cache alone
        // A fixed seed makes the sequence of picks repeatable, so the test cannot pass on one run
        // and fail on the next.
        Random::InitState(7);
        PlayerPrefs::SetInt("NativeAdsHandle", 1);
        tileFiles.writeCache(descriptor(server, 1, apps(c.apps)));
        for (int i : c.iconsOnDisk) tileFiles.writeIcon(i, pngIcon());

        auto& tile = spawnTile();
        std::set<std::string> links;
        std::set<int> picks;
        // With three equally likely apps, the chance that one of them is missing from 40
        // independent picks is about 3 * (2/3)^40, far below one in a million.
        for (int refresh = 0; refresh < 40; ++refresh) {
            promo.run(121);
            links.insert(tile.link);
            picks.insert(tile.randomNumberofApps);
            EXPECT_NE(tile.PromoImage->sprite, nullptr);
        }
        EXPECT_EQ(links, c.expectedLinks);
        // Counts drawn indexes, not shown apps. In the third case both 0 and 1 must be drawn,
        // although app0 is the only link that appears.
        EXPECT_EQ(static_cast<int>(picks.size()), c.apps);
    }
}

TEST(PromoTile, GoToLinkOpensTheStoreAppOnlyForAPackageIdentifier) {
    struct Case {
        std::string link;
        std::string opened;  // empty: refused
    };
    // Accepted identifiers have several parts joined by single dots, and may contain capitals,
    // digits and underscores. Refused ones include a lone part, an empty part between two dots, a
    // leading digit, and an ampersand, which would add a parameter to the store address.
    const std::vector<Case> cases = {
        {"com.example.game", "market://details?id=com.example.game"},
        {"com.Example.game_2", "market://details?id=com.Example.game_2"},
        {"com.example.game&referrer=x", ""},
        {"javascript:alert(1)", ""},
        {"single", ""},
        {"com..double", ""},
        {"1com.example", ""},
        {"", ""},
    };
    LocalHttpServer server;
    PromoContext promo(server);
    // Offline and without a cache there is no entry to pick, so the handler does not overwrite the
    // links assigned below.
    promo.setOnline(false);
    auto& tile = spawnTile();
    auto& links = DeviceServices::of(promo.engine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The list of opened links grows across the cases, so a refusal shows as an unchanged size
        // and not as an empty list.
        size_t before = links.openedLinks().size();
        tile.link = c.link;
        tile.GoToLink();
        if (c.opened.empty()) {
            EXPECT_EQ(links.openedLinks().size(), before);
            EXPECT_TRUE(promo.logged("NativeAds: Refused the store link for '" + c.link + "'"));
        } else {
            ASSERT_EQ(links.openedLinks().size(), before + 1);
            EXPECT_EQ(links.openedLinks().back(), c.opened);
        }
    }
    // Encoding works on bytes: the accented letter is two bytes in UTF-8 and becomes %C3%A9. A
    // space becomes %20, not a plus sign.
    EXPECT_EQ(StoreLinks::encodeQueryValue("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

// Four entries leave two titles: this app is not listed, and Broken has no route on the server, so
// its icon request ends in 404 and it is skipped. Zeta and Alpha keep their descriptor order.
TEST(PromoPage, BuiltInEntriesFirstThenTheDescriptorInOrderWithoutThisApp) {
    LocalHttpServer server;
    PromoContext promo(server);
    std::vector<App> list = {{"Zeta", "/z.png", "com.example.zeta"},
                             {"This Game", "/own.png", ownId},
                             {"Broken", "/broken.png", "com.example.broken"},
                             {"Alpha", "/a.jpg", "com.example.alpha"}};
    server.route("/descriptor.json", ok(descriptor(server, 1, list)));
    server.route("/z.png", ok(pngIcon()));
    server.route("/own.png", ok(pngIcon()));
    server.route("/a.jpg", {200, "OK", {}, jpegIcon(), 400, true});  // gives time to look at the page midway
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));

    // One frame is enough for the entries stored in the scene, and they must be there before the
    // descriptor has been dealt with.
    promo.run(1);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"Built In One", "Built In Two"}));
    EXPECT_TRUE(pageButtonShown());

    // Zeta alone is the state between its own icon and Alpha's delayed one. It shows that the
    // built-in entries are cleared when the first downloaded entry arrives, and that the page
    // grows entry by entry.
    ASSERT_TRUE(promo.waitFor([&] { return pageTitles().size() == 1 && pageTitles()[0] == "Zeta"; }));
    ASSERT_TRUE(promo.waitFor([&] { return pageTitles().size() == 2; }));
    promo.run(5);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_TRUE(promo.logged("MoreAppsPage: WWW error: 404 Not Found"));
    EXPECT_EQ(promo.count("MoreAppsPage: Failded to load image"), 1u);
    // The page numbers its icons by the unfiltered list, so file 1 belongs to this app, 2 to
    // Broken and 3 to Alpha.
    EXPECT_TRUE(pageFiles.hasIcon(1)) << "this app's icon is still fetched";
    auto* list0 = GameObject::Find("Page")->GetComponent<MoreAppsScrollController>();
    EXPECT_EQ(list0->ItemCount(), 2);
    EXPECT_EQ(GameObject::Find("Page")->GetComponent<ItemLoader>(), nullptr) << "the loader goes once used";

    // Each entry's button opens the store's web page of its app.
    GameObject* content = GameObject::Find("Content");
    // The last child is Alpha, as the titles checked above end with it. The page opens a web
    // address, where the tile uses the market scheme.
    content->children()[content->children().size() - 1]->GetComponent<Button>()->Click();
    ASSERT_FALSE(DeviceServices::of(promo.engine()).openedLinks().empty());
    EXPECT_EQ(DeviceServices::of(promo.engine()).openedLinks().back(),
              "https://play.google.com/store/apps/details?id=com.example.alpha");
}

// An empty list is still a valid descriptor and is cached, but there is nothing to put in place of
// the built-in entries, so they must not be cleared.
TEST(PromoPage, ADescriptorWithoutAppsKeepsTheBuiltInEntries) {
    LocalHttpServer server;
    PromoContext promo(server);
    server.route("/descriptor.json", ok("{\"Version\": 1, \"AppsList-Android\": []}"));
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));
    // The cache file is the sign that the descriptor has been handled. The ten frames after it
    // leave time for a wrong clearing to show.
    ASSERT_TRUE(promo.waitFor([&] { return pageFiles.cache().has_value(); }));
    promo.run(10);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"Built In One", "Built In Two"}));
    EXPECT_TRUE(pageButtonShown());
}

TEST(PromoPage, TheButtonStaysHiddenUntilThePageHasAnEntry) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(1);
    // The delay keeps the page without a downloaded entry during the frames in which the hidden
    // button is checked.
    server.route("/descriptor.json", {200, "OK", {}, descriptor(server, 1, list), 300, true});
    server.route(list[0].iconPath, ok(pngIcon()));
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));
    // Must happen between loading the scene and the first frame, before the loader has turned
    // these entries into page items.
    GameObject::Find("Page")->GetComponent<ItemLoader>()->AndroidApps.clear();
    promo.run(2);
    EXPECT_FALSE(pageButtonShown());
    ASSERT_TRUE(promo.waitFor([] { return pageButtonShown(); }));
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"App 0"}));
}

namespace {
// Gives the wrapped routines a live behaviour to run on, and supplies one routine that ends with a
// value and one that does not.
class WrapperProbe : public Behaviour {
public:
    std::shared_ptr<PromoRoutineWithData> wrapper;
    bool waitedBeforeResult = false;
    // Yields null for the given number of frames and then the value, so a reader can tell a plain
    // wait from a result.
    static Routine producing(int frames, bool value) {
        for (int i = 0; i < frames; ++i) co_yield nullptr;
        co_yield value;
    }
    static Routine silent() { co_yield WaitForSeconds{0.1f}; }
};
}  // namespace

// The wrapper must hand inner waits on to the scheduler and store values only. After 3 frames the
// routine is still inside its 5 waits and the result is empty. After 23 both routines are done,
// and the one that merely waited still has no result.
TEST(PromoRoutineWithData, PassesTheInnerWaitsOnAndKeepsTheLastValue) {
    TestContext context;
    auto& probe = GameObject::Create("Probe").AddComponent<WrapperProbe>();
    auto producing = std::make_shared<PromoRoutineWithData>(probe, WrapperProbe::producing(5, true));
    auto silent = std::make_shared<PromoRoutineWithData>(probe, WrapperProbe::silent());
    context.run(3);
    EXPECT_FALSE(producing->routine()->isDone());
    EXPECT_FALSE(producing->result.has_value());
    context.run(20);
    EXPECT_TRUE(producing->routine()->isDone());
    ASSERT_TRUE(producing->result.has_value());
    // any_cast needs the exact stored type and throws on a mismatch, so this also checks that the
    // value was kept as a bool.
    EXPECT_TRUE(std::any_cast<bool>(producing->result));
    EXPECT_TRUE(silent->routine()->isDone());
    EXPECT_FALSE(silent->result.has_value());
}

// With the cache and all icons on disk, the four entries must be there within two frames, without
// the one-by-one growth seen during a download.
TEST(PromoPage, FromTheCacheTheWholePageIsBuiltAtOnce) {
    LocalHttpServer server;
    PromoContext promo(server);
    auto list = apps(4);
    pageFiles.writeCache(descriptor(server, 3, list));
    // Alternates the two formats under names that all end in .png, so decoding has to go by the
    // content.
    for (int i = 0; i < 4; ++i) pageFiles.writeIcon(i, i % 2 ? jpegIcon() : pngIcon());
    // The same version 3 as the cache, so the answer is turned down. No icon route is set up,
    // which means that the icons can come from disk alone.
    server.route("/descriptor.json", ok(descriptor(server, 3, list)));
    promo.engine().scenes().loadFileNow(TestContext::fixture("crosspromo/page_scene.json"));
    promo.run(2);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"App 0", "App 1", "App 2", "App 3"}));
    ASSERT_TRUE(promo.waitForLine("MoreAppsPage: Downloaded version is not new."));
    // Checked again after the download was rejected: the page must be neither cleared nor filled a
    // second time.
    EXPECT_EQ(pageTitles().size(), 4u);
}
