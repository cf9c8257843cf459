/*
 * Drives the main menu, mostly by tapping its named buttons, and checks which panels are up, what
 * gets stored and whether the program was asked to quit. A test makes a ShellContext, stores the
 * values it needs and then calls openMenu(); that order matters because the menu decides what to
 * show as it opens. The stored privacy value decides whether the consent notice covers the menu,
 * so tests about other parts store 1 first. The rate panel, the exit panel and the notice share
 * one backdrop, which takes the taps that land beside them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/RectTransform.h"
#include "platform/services/Application.h"
#include "platform/services/PlayerPrefs.h"
#include "shell/MainPageFunctions.h"
#include "shell/ShellTestSupport.h"

using namespace ShellTest;

namespace {
// To be called only once the menu is open. The check is an EXPECT because gtest's ASSERT macros
// work only in functions that return void.
MainPageFunctions& menu() {
    MainPageFunctions* found = FindObjectOfType<MainPageFunctions>();
    EXPECT_NE(found, nullptr);
    return *found;
}

// The backdrop counts too, so false means that nothing at all covers the menu, not even a backdrop
// left behind by a closed panel.
bool anyPanelShown() {
    return shown("Backdrop") || shown("Rate Panel") || shown("Exit Panel") || shown("Consent Notice");
}
}  // namespace

TEST(MainPageFunctions, TheConsentNoticeComesOnFirstLaunchAndNeverAfterItsButton) {
    ShellContext first;
    // Copied, not referenced, because the engine that holds the options is gone before the second
    // launch uses the path.
    std::string data = first.engine->options().dataDir;
    openMenu(first);
    EXPECT_TRUE(shown("Backdrop"));
    EXPECT_TRUE(shown("Consent Notice"));
    EXPECT_FALSE(shown("Rate Panel"));
    EXPECT_FALSE(shown("Exit Panel"));

    tap(*first.engine, "Got It Button");
    EXPECT_EQ(PlayerPrefs::GetInt("privacy", 0), 1);
    EXPECT_FALSE(anyPanelShown());

    // The next launch, with the same store.
    EngineOptions options = TestContext::headlessOptions();
    options.dataDir = data;
    // The first engine ends before the second starts on the same directory, so the two never have
    // the store open together, and what the second reads is what the first left behind.
    first.engine.reset();
    ShellContext second(options);
    openMenu(second);
    EXPECT_FALSE(anyPanelShown());
}

TEST(MainPageFunctions, AnyNonZeroStoredPrivacyCountsAsAcknowledged) {
    struct Case {
        int stored;  // 0: nothing stored
        bool notice;
    };
    // The 7 and the -1 show that the test is for non-zero, not for 1 or for a positive number.
    const Case cases[] = {{0, true}, {1, false}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        ShellContext context;
        // Stored before the menu opens, since that is when the notice is decided. For 0 the key
        // stays absent, as on a first launch.
        if (c.stored) PlayerPrefs::SetInt("privacy", c.stored);
        openMenu(context);
        EXPECT_EQ(shown("Consent Notice"), c.notice) << "stored " << c.stored;
        EXPECT_EQ(shown("Backdrop"), c.notice) << "stored " << c.stored;
    }
}

TEST(MainPageFunctions, OnlyItsOwnButtonClosesTheConsentNotice) {
    ShellContext context;
    openMenu(context);
    // ClosePanel() takes the backdrop away but leaves the notice up and stores nothing, so closing
    // another panel can never pass for consent.
    menu().ClosePanel();
    EXPECT_TRUE(shown("Consent Notice"));
    EXPECT_FALSE(shown("Backdrop"));
    EXPECT_EQ(PlayerPrefs::GetInt("privacy", 0), 0);

    // Opening the exit panel brings the backdrop back, so there is something beside the notice to
    // tap. While the notice is up, that tap closes neither panel.
    menu().OpenExitPanel();
    tapAt(*context.engine, {10, 10});  // beside every panel, on the backdrop
    EXPECT_TRUE(shown("Consent Notice")) << "a tap beside the notice leaves it up";
    EXPECT_TRUE(shown("Exit Panel"));
}

TEST(MainPageFunctions, RateAndExitPanelsOpenOverTheBackdropAndCloseEveryWay) {
    struct Case {
        const char* opener;
        const char* panel;
        const char* closer;  // a button in the panel, or nothing for a tap on the backdrop
    };
    const Case cases[] = {
        {"Rate Button", "Rate Panel", "Later Button"},
        {"Rate Button", "Rate Panel", nullptr},
        {"Exit Button", "Exit Panel", "Stay Button"},
        {"Exit Button", "Exit Panel", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " closed by " + (c.closer ? c.closer : "the backdrop"));
        ShellContext context;
        // Keeps the consent notice away; with it up, a tap on the backdrop would not close the
        // panel under test.
        PlayerPrefs::SetInt("privacy", 1);
        openMenu(context);
        tap(*context.engine, c.opener);
        EXPECT_TRUE(shown("Backdrop"));
        EXPECT_TRUE(shown(c.panel));
        // A tap on the panel itself keeps it open.
        tapAt(*context.engine, object(c.panel)->GetComponent<RectTransform>()->screenRect().center());
        EXPECT_TRUE(shown(c.panel));

        // Beside the panel, over the sound toggle: the backdrop takes the tap.
        if (c.closer) tap(*context.engine, c.closer);
        else tapAt(*context.engine, {60, 1230});
        EXPECT_FALSE(anyPanelShown());
        // Switching the sound off sets this to 0 and switching it on sets it to 1, so a 2 means
        // that neither happened.
        EXPECT_EQ(SOUNDBTN::val, 2) << "the toggle under the backdrop was not touched";
        EXPECT_FALSE(context.engine->quitRequested());
    }
}

TEST(MainPageFunctions, QuitFromTheExitPanelEndsTheProgram) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    tap(*context.engine, "Exit Button");
    tap(*context.engine, "Quit Button");
    // Quitting is only a request, so the engine is still there to be asked whether the panel
    // closed as well.
    EXPECT_TRUE(context.engine->quitRequested());
    EXPECT_FALSE(shown("Backdrop"));
}

TEST(MainPageFunctions, LinksComeFromTheHolderAndTheRateKeyIsStoredFirst) {
    ShellContext context;
    // Set before the taps because the rate link is built from it, as the last expected link shows.
    context.engine->settings().packageIdentifier = "a.b.c";
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    std::vector<int> rateusWhenOpened;
    std::vector<std::string> links;
    // The handler notes the stored rateus value at the moment each link opens, which is how the
    // order of storing and opening becomes visible. Returning false reports that the link could
    // not be opened; the key must stay stored and the panel must close all the same.
    DeviceServices::of(*context.engine).setLinkHandler([&](const std::string& url) {
        links.push_back(url);
        rateusWhenOpened.push_back(PlayerPrefs::GetInt("rateus", 0));
        return false;  // no handler on this machine
    });

    tap(*context.engine, "More Games Button");
    tap(*context.engine, "Privacy Button");
    tap(*context.engine, "Rate Button");
    tap(*context.engine, "Rate Now Button");

    EXPECT_EQ(links, (std::vector<std::string>{"https://example.org/more-1", "https://example.org/privacy-1",
                                               "market://details?id=a.b.c"}));
    // The first two links leave the key at 0, while the third already finds 1, so it was stored
    // before the link was opened and not after.
    EXPECT_EQ(rateusWhenOpened, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(PlayerPrefs::GetInt("rateus", 0), 1);
    EXPECT_FALSE(anyPanelShown()) << "the rate panel closes after its link";
}

TEST(MainPageFunctions, AHolderThatWipesTheStoreBringsTheNoticeBack) {
    ShellContext context;
    // Stored as acknowledged before the holder loads, so the notice can only come back if the
    // holder emptied the store in between.
    PlayerPrefs::SetInt("privacy", 1);
    context.engine->scenes().loadFileNow(TestContext::fixture("shell/holder_second.json"));  // Playerref
    context.engine->scenes().loadFileNow(context.engine->assetPath("scenes/main_menu.json"), 1);
    context.run(1);
    EXPECT_TRUE(shown("Consent Notice"));
    EXPECT_TRUE(shown("Backdrop"));
}

namespace {
// A promoted app cached for the promotion window and the more-apps page,
// so their openers show.
void cachePromotedApp() {
    // Call this after the context is made, since the data path and the store belong to the running
    // engine, and before openMenu(). The same list goes under both file names, one for the window
    // and one for the page. It has a single app, so each needs just the icon numbered 0.
    const std::string list =
        R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Gem Drop", "IconUrl": "http://127.0.0.1:9/g.png",
            "Id": "com.example.gemdrop"}]})";
    // An unreadable fixture gives an empty icon here and does not stop the test.
    const std::string icon = Files::read(TestContext::fixture("services/pixels_3x2.png")).value_or("");
    const std::filesystem::path data = Application::persistentDataPath();
    // A failed ASSERT leaves only this helper and the test carries on, so callers assert that the
    // page really opened.
    for (const char* name : {"Orvane_SelfCrossPromo.json", "Orvane_MoreApps.json"})
        ASSERT_TRUE(Files::writeAtomically((data / name).string(), list));
    for (const char* name : {"SelfCrossPromo_0.png", "MoreAppIcon_0.png"})
        ASSERT_TRUE(Files::writeAtomically((data / name).string(), icon));
    PlayerPrefs::SetInt("PanelAds", 1);
}
}  // namespace

TEST(MainPageFunctions, TheBackKeyClosesTheTopPanelAndOtherwiseAsksToQuit) {
    struct Case {
        bool consent;
        const char* opener;          // a button tapped before the key, or none
        const char* shownAfter;      // the panel up after one press, or none
        const char* page = nullptr;  // a full-screen page the opener shows, closed by the press
    };
    // With nothing open the key brings up the exit panel, and with a panel or page open it closes
    // that one without asking to quit. The notice is the exception: it stays up, since only its
    // own button may close it.
    const Case cases[] = {
        {false, nullptr, "Exit Panel"},
        {false, "Exit Button", nullptr},
        {false, "Rate Button", nullptr},
        {true, nullptr, "Consent Notice"},
        {false, "Featured Button", nullptr, "Promo Window"},
        {false, "More Apps Button", nullptr, "More Apps Page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opener ? c.opener : "nothing open") + (c.consent ? ", notice up" : ""));
        ShellContext context;
        if (!c.consent) PlayerPrefs::SetInt("privacy", 1);
        // Has to come before openMenu(), or the buttons that open the two pages would not be there
        // to tap.
        if (c.page) cachePromotedApp();
        openMenu(context);
        if (c.opener) tap(*context.engine, c.opener);
        if (c.page) {
            ASSERT_TRUE(shown(c.page)) << "the opener shows its page";
        }
        context.engine->backKey().press();
        context.run(1);
        // When shownAfter is null the left side is already false, so all three panels are expected
        // to be hidden. Otherwise just the named one may be up.
        for (const char* panel : {"Exit Panel", "Rate Panel", "Consent Notice"})
            EXPECT_EQ(shown(panel), c.shownAfter && std::string(panel) == c.shownAfter) << panel;
        EXPECT_EQ(shown("Backdrop"), c.shownAfter != nullptr);
        if (c.page) {
            EXPECT_FALSE(shown(c.page)) << "the page on top closes first";
        }
        EXPECT_FALSE(context.engine->quitRequested()) << "the menu never quits on the key alone";
    }
}

// The promotion window's FEATURED button comes after the more-apps page in
// the menu; while the page is open it must neither show through nor take a tap.
TEST(MainPageFunctions, TheOpenMoreAppsPageCoversTheFeaturedButton) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    cachePromotedApp();
    openMenu(context);
    tap(*context.engine, "More Apps Button");
    ASSERT_TRUE(shown("More Apps Page"));
    GameObject* featured = object("Featured Button");
    ASSERT_NE(featured, nullptr);
    // One point serves for both the pixel and the tap, so the two checks look at the same spot on
    // the button.
    const Vector2 centre = featured->GetComponent<RectTransform>()->screenRect().center();

    auto& presentation = PresentationModule::of(*context.engine);
    presentation.setPainting(true);
    // Runs a frame before reading the pixel, so the picture reflects the button's present state
    // and not the one before it.
    auto pictureAtButton = [&] {
        context.run(1);
        return presentation.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
    };
    // The same point is sampled with the button on and off. Equal colours mean that the page hides
    // it, whatever colour the page has there.
    const Color withButton = pictureAtButton();
    featured->SetActive(false);
    const Color withoutButton = pictureAtButton();
    // The button must be back before the tap below; with it off, the tap could not reach it and
    // the check would prove nothing.
    featured->SetActive(true);
    presentation.setPainting(false);
    EXPECT_EQ(withButton, withoutButton) << "the button shows through the page";

    tapAt(*context.engine, centre);
    context.run(1);
    EXPECT_FALSE(shown("Promo Window")) << "a tap on the page reached the button under it";
    EXPECT_TRUE(shown("More Apps Page"));
}

TEST(MainPageFunctions, TheMenuLeavesTheBackKeyWithItsScene) {
    ShellContext context;
    PlayerPrefs::SetInt("privacy", 1);
    openMenu(context);
    // The single handler is the menu's own. If it stayed registered after the scene left, a later
    // press would call into a menu that is gone.
    EXPECT_EQ(context.engine->backKey().handlerCount(), 1u);
    context.engine->scenes().loadFileNow(TestContext::fixture("empty_scene.json"));
    context.run(1);
    EXPECT_EQ(context.engine->backKey().handlerCount(), 0u);
    context.engine->backKey().press();
    context.run(1);  // nobody answers; nothing fails
    EXPECT_FALSE(context.engine->log().contains("back key"));
}
