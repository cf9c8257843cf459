// Stages played with ads on (the stand-ins fill every request), closing
// each full-screen ad as a player does, and the banner's place on screen.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/lib/Program.h"
#include "game/GameManager.h"
#include "game/GameTestSupport.h"
#include "game/PlayerController.h"
#include "game/WinPanel.h"
#include "platform/core/Files.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/RectTransform.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdOverlayLayer.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/DesktopAds.h"

using namespace AdsTest;
using namespace GameTest;
using Tarnel::GameManager;

namespace {
// Screen point of the X on a full-screen ad. The tests tap it through the input path, which needs
// an AdOverlayLayer to be present.
constexpr Vector2 adClose{660, 1220};

// Runs frames; every full-screen ad that comes up is closed with its X a
// few frames later, as a person would, and its kind is noted.
struct AdWatcher {
    // The context is held by reference and must outlive the watcher. Closed ads are listed in the
    // order they came up, so a test can compare both their kinds and their number.
    TestContext& context;
    std::vector<AdOverlayKind> closed;
    // Frames for which the present ad has been up. It lives outside run(), so an ad that appears
    // at the end of one call keeps its count in the next.
    int upFrames = 0;

    void run(float seconds) {
        // Seconds are turned into frames at 60 a second: 2.5 runs 150 frames, not counting frames
        // run by the taps.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            context.run(1);
            bool up = false;
            for (const AdOverlay& overlay : adOverlays(*context.engine)) {
                if (overlay.kind == AdOverlayKind::Banner) continue;
                up = true;
                // The first two frames with an ad are let pass and the third closes it: the count
                // goes 1, 2, then 3, which falls through to the tap.
                if (++upFrames < 3) break;
                // The kind is stored before the tap and the loop is left right after it, so
                // nothing is read from an overlay whose ad has been closed.
                closed.push_back(overlay.kind);
                tap(context, adClose);
                upFrames = 0;
                break;
            }
            // A frame without a full-screen ad starts the count again, so the next ad also gets
            // its three frames.
            if (!up) upFrames = 0;
        }
    }
    // Hands over the list and leaves it empty, so each check sees just the ads closed since the
    // previous one.
    std::vector<AdOverlayKind> take() { return std::exchange(closed, {}); }
};

// Gives the area of the first banner found, or an empty rectangle when there is none. Callers need
// to test the height, since an empty area would make any position count as clear of the banner.
Rect bannerArea(Engine& engine) {
    for (const AdOverlay& overlay : adOverlays(engine))
        if (overlay.kind == AdOverlayKind::Banner) return overlay.area;
    return {};
}

// Reads the scene list from the build settings and drops the entries before the first stage, so a
// stage added there is checked without a change here. The list must hold at least firstStageIndex
// entries.
std::vector<std::string> stageScenes() {
    std::ifstream in(std::string(TARNEL_DEFAULT_ASSETS) + "/build.json");
    auto all = nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
    return {all.begin() + firstStageIndex, all.end()};
}
}  // namespace

TEST(AdsInPlay, StageOneIsWonThroughItsAdsAndALossShowsTheSecondServiceVideo) {
    TestContext context;
    PresentationModule::of(*context.engine);
    // Kept alive for the whole test: it belongs to the path by which a tap on the X reaches the
    // ad.
    AdOverlayLayer overlays(*context.engine);
    ScriptedInput::load(context.engine->assetPath("scenes/stage1.solution.json")).attach(*context.engine, false);
    AdWatcher watcher{context, {}};
    launchToLoader(context);

    ASSERT_TRUE(runUntil(
        context, [&] { return plays(context, "win") == 1; }, 900))
        << "the solution still wins";
    watcher.run(2.5f);
    EXPECT_EQ(watcher.take(), std::vector<AdOverlayKind>{AdOverlayKind::Interstitial}) << "the win ad";
    ASSERT_TRUE(GameManager::Instance->winScreen->activeSelf());
    tap(context, centreOf("Next Button"));
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex + 1; }, 120));
    watcher.run(1);
    EXPECT_TRUE(watcher.take().empty()) << "no ad between the stages";

    // Killing the player straight away makes the loss fall within the cap that began with the win
    // ad. The refused show must not hold up the restart, which is checked next.
    GameObject::FindWithTag("Player")->GetComponent<Tarnel::PlayerController>()->Kill();
    watcher.run(1);
    EXPECT_TRUE(watcher.take().empty()) << "a loss within the frequency cap of the win ad shows none";
    EXPECT_TRUE(context.engine->log().contains("Second ad service: the show of 'video' failed: frequency cap"));
    ASSERT_TRUE(runUntil(
        context, [&] { return activations(context, firstStageIndex + 1) == 2; }, 120));

    // Waits out the cap in the same stage through the watcher, which would also note an ad that
    // came up unasked.
    watcher.run(60);  // the shipped cap
    EXPECT_TRUE(watcher.take().empty());
    GameObject::FindWithTag("Player")->GetComponent<Tarnel::PlayerController>()->Kill();
    // The two waits bracket the delay before the loss ad: nothing after 0.9 seconds, but shown and
    // closed by 1.5.
    watcher.run(0.9f);
    EXPECT_TRUE(watcher.take().empty()) << "the loss is seen first";
    watcher.run(0.6f);
    EXPECT_EQ(watcher.take(), std::vector<AdOverlayKind>{AdOverlayKind::SecondServiceVideo})
        << "the loss ad; the interstitial the restart ad asks for was shown at the win";
    // Activation three means that the stage restarted again after the ad was closed.
    ASSERT_TRUE(runUntil(
        context, [&] { return activations(context, firstStageIndex + 1) == 3; }, 120));
}

TEST(AdsInPlay, TheBannerLeavesEveryStageAndItsButtonsUncovered) {
    TestContext context;
    PresentationModule::of(*context.engine);
    launchToLoader(context);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 120));
    context.runSeconds(1);
    Rect banner = bannerArea(*context.engine);
    ASSERT_GT(banner.height, 0) << "a banner is up in play";
    // Screen positions grow upwards, so the banner's upper edge is its y plus its height. With y 0
    // and height 100, a button has to begin above 100.
    float bannerTop = banner.y + banner.height;
    for (const char* button : {"Home Button", "Restart Button"})
        EXPECT_GT(GameObject::Find(button)->GetComponent<RectTransform>()->screenRect().y, bannerTop) << button;

    for (const std::string& stage : stageScenes()) {
        SCOPED_TRACE(stage);
        // Stages are loaded directly, without playing through them, and are compared with the
        // banner edge measured once above.
        context.engine->scenes().loadFileNow(context.engine->assetPath(stage));
        context.run(1);
        Camera& camera = *Camera::main();
        for (Collider2D* collider : FindObjectsOfType<Collider2D>()) {
            // Only the top of a collider is tested, so ground may reach down behind the banner as
            // long as part of it shows. The margin is 8 pixels: with the banner's edge at 100, a
            // top at 108 fails and one at 109 passes.
            float top = camera.WorldToScreenPoint(collider->bounds().max()).y;
            EXPECT_GT(top, bannerTop + 8) << collider->gameObject().path() << " would sit under the banner";
        }
    }
}

TEST(AdsInPlay, HeadlessRunsGetAdsOnlyWhenAskedAndStillRequestThem) {
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "--ad-fill" : "no fill");
        // A new directory for each pass keeps the log of one run from answering for the other.
        TemporaryDirectory data;
        std::vector<std::string> arguments{"--headless", "--stage",   "1",     "--frames",          "60",
                                           "--data-dir", data.path(), "--log", data.file("run.log")};
        if (fill) arguments.push_back("--ad-fill");
        ASSERT_EQ(runProgram(parseCommandLine(arguments)), 0);
        std::string log = Files::read(data.file("run.log")).value_or("");
        auto has = [&](const std::string& line) { return log.find(line) != std::string::npos; };
        // Each line is compared with the fill setting and not just searched for, so a pass without
        // fill also fails if an ad loads, and the other way round.
        EXPECT_EQ(has("HandleFailedToReceiveAd event received with message: No fill"), !fill);
        EXPECT_EQ(has("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), !fill);
        EXPECT_EQ(has("HandleAdLoaded event received"), fill);
        EXPECT_EQ(has("HandleRewardBasedVideoLoaded event received"), fill);
    }
}

// The win is seen first: no full-screen ad within a second of the win's
// sound (the character through the door, the star burst), then the win ad;
// the win panel's entrance waits under it and is seen once it closes,
// however long the player keeps it up.
TEST(AdsInPlay, TheWinIsSeenBeforeItsAdAndThePanelAfterIt) {
    // Half a second closes the ad after 30 frames and four seconds after 240. The longer one would
    // let an entrance that ran on under the ad finish unseen.
    for (float adSeconds : {0.5f, 4.0f}) {
        SCOPED_TRACE(adSeconds);
        TestContext context;
        PresentationModule::of(*context.engine);
        AdOverlayLayer overlays(*context.engine);
        ScriptedInput::load(context.engine->assetPath("scenes/stage1.solution.json")).attach(*context.engine, false);
        launchToLoader(context);
        ASSERT_TRUE(runUntil(
            context, [&] { return plays(context, "win") == 1; }, 900));
        // Both references are taken from the current stage's manager, so they hold just while that
        // stage stays loaded, which it does to the end of the pass.
        ParticleSystem& burst = *GameManager::Instance->winEffect;
        GameObject& winScreen = *GameManager::Instance->winScreen;
        EXPECT_GT(burst.particleCount(), 0) << "the burst is seen with the win";
        // 58 frames stay slightly below one second. The wait after the loop allows 10 more, so the
        // ad has to come up between about 0.97 and 1.13 seconds after the win sound was noticed.
        for (int frame = 0; frame < 58; ++frame) {
            ASSERT_FALSE(adOverlayBlocksInput(*context.engine)) << "no ad yet, frame " << frame;
            context.run(1);
        }
        ASSERT_TRUE(runUntil(
            context, [&] { return adOverlayBlocksInput(*context.engine); }, 10))
            << "the win ad";
        for (int frame = 0; frame < adSeconds * 60; ++frame) context.run(1);
        tap(context, adClose);
        context.run(2);
        ASSERT_FALSE(adOverlayBlocksInput(*context.engine));
        // The win screen may follow the close with a delay of its own, so up to 180 frames, or
        // three seconds, are allowed.
        ASSERT_TRUE(runUntil(
            context, [&] { return winScreen.activeSelf(); }, 180));
        GameObject* panel = nullptr;
        // Only direct children are searched, so the WinPanel component has to sit on one of them.
        for (const auto& child : winScreen.children())
            if (child->GetComponent<Tarnel::WinPanel>()) panel = child.get();
        ASSERT_NE(panel, nullptr);
        // Measured in the first frame in which the win screen is found active. A scale already
        // near 1 here would mean that the entrance had been played under the ad.
        EXPECT_LT(panel->transform().localScale().x, 0.95f) << "the panel's entrance is seen";
        // Half a second is enough for the entrance to finish, after which the scale must have
        // settled at 1.
        context.run(30);
        EXPECT_NEAR(panel->transform().localScale().x, 1.0f, 1e-3f);
    }
}
