// The whole unlock path as a player takes it, on the shipped scenes and the
// desktop stand-ins, by taps only: splash, menu, wardrobe, a locked outfit,
// the offer, the video, the outfit chosen, then stage 1 wearing it.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameTestSupport.h"
#include "platform/core/ImageDecoder.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/core/StateDump.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdOverlayLayer.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/PlayerPrefs.h"
#include "wardrobe/OutfitWearer.h"

using namespace AdsTest;
using namespace GameTest;

namespace {
// Screen points (logical pixels, origin bottom-left) of what the player taps.
// The ads' close control and the crown's card are not widgets.
constexpr Vector2 adClose{660, 1220};
// Tapped twice at the same point: the first tap brings up the offer, the second, after the unlock,
// wears the crown.
constexpr Vector2 crownCard{194, 659};

// Borrows the context, which has to outlive it, and looks the scene up anew on each call, so it
// stays usable across scene changes.
struct Player {
    TestContext& context;

    bool sceneIs(const std::string& name) {
        Scene* active = context.engine->scenes().activeScene();
        return active && active->name() == name;
    }
    // Counts 60 frames to the second, so the default 5 seconds allow 300 frames, and stops early
    // once the scene is active.
    bool waitFor(const std::string& scene, float seconds = 5) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (sceneIs(scene)) return true;
            context.run(1);
        }
        // The loop checks before it steps, so this catches a scene that became active in the very
        // last frame.
        return sceneIs(scene);
    }
    // Closes every full-screen ad that is up, as a player would: with its X.
    int closeAds() {
        int closed = 0;
        // At most five taps, so an ad that does not go away ends the loop instead of hanging the
        // test. The result counts taps, and is 0 when nothing blocks the input.
        for (int i = 0; i < 5 && adOverlayBlocksInput(*context.engine); ++i) {
            tap(context, adClose);
            ++closed;
        }
        return closed;
    }
    GameObject* find(const std::string& name) { return GameObject::Find(name); }
};
}  // namespace

TEST(UnlockPath, ALockedOutfitIsUnlockedByAVideoAndWornInStageOne) {
    // Declared before the context, so the directory is removed only after the engine that writes
    // into it has been destroyed.
    TemporaryDirectory data;
    TestContext context(headlessIn(data.path()));
    PresentationModule::of(*context.engine);
    AdOverlayLayer overlays(*context.engine);
    setOnline(context, true);
    Player player{context};
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(scenes.buildList()[0], 0);

    ASSERT_TRUE(player.waitFor("Main Menu"));
    context.run(2);
    EXPECT_EQ(player.closeAds(), 0) << "nothing covers the first launch's consent notice";
    tap(context, centreOf("Got It Button"));
    context.run(2);
    EXPECT_FALSE(adOverlayBlocksInput(*context.engine)) << "no full-screen ad before a stage is won";
    tap(context, centreOf("Wardrobe Button"));
    ASSERT_TRUE(player.waitFor("Wardrobe"));
    context.run(2);
    ASSERT_NE(player.find("Crown")->transform().childCount(), 0);

    tap(context, crownCard);
    ASSERT_TRUE(player.find("Watch Video") && player.find("Watch Video")->activeSelf()) << "the offer comes first";
    tap(context, centreOf("Watch Button"));
    DesktopPrimaryAds& primary = AdServices::of(*context.engine).primaryStandIn();
    ASSERT_TRUE(primary.fullScreenShown()) << "the rewarded video plays";
    // Runs 0.2 s past the rewarded length, so the video has played out before its X is tapped.
    context.runSeconds(primary.settings().rewardedSeconds + 0.2f);
    EXPECT_EQ(player.closeAds(), 1);
    // Owning and wearing are stored apart: "Crown" becomes 1 here, while "Outfit" becomes 2 only
    // after the card is tapped again.
    EXPECT_EQ(PlayerPrefs::GetInt("Crown"), 1);
    context.run(2);
    ASSERT_TRUE(player.find("Unlocked")) << "the unlock is celebrated once the video is gone";
    tap(context, centreOf("OK Button"));

    tap(context, crownCard);
    EXPECT_EQ(PlayerPrefs::GetInt("Outfit"), 2) << "the unlocked crown can be worn";
    tap(context, centreOf("Back Button"));
    ASSERT_TRUE(player.waitFor("Main Menu"));
    context.run(2);
    // The count is ignored from here on: an ad may or may not come up at these points, and the
    // path has to go on either way.
    player.closeAds();
    tap(context, centreOf("Play Button"));
    ASSERT_TRUE(player.waitFor("Loader"));
    context.run(2);
    player.closeAds();
    ASSERT_TRUE(player.waitFor("Stage 1"));
    context.runSeconds(1);
    player.closeAds();

    auto* wearer = GameObject::FindWithTag("Player")->GetComponent<OutfitWearer>();
    ASSERT_NE(wearer, nullptr);
    EXPECT_EQ(wearer->worn(), 2);

    std::string dumpFile = data.file("stage1.dump.json");
    ASSERT_TRUE(writeStateDump(*context.engine, dumpFile));
    nlohmann::json dump = nlohmann::json::parse(std::ifstream(dumpFile));
    // Stays -1 if the dump has no Character/Visual object, which tells a missing object from one
    // without any renderer, counted as 0.
    int drawings = -1;
    for (const auto& object : dump.at("objects")) {
        if (object.at("path") != "Character/Visual") continue;
        drawings = 0;
        for (const auto& component : object.at("components")) drawings += component == "SpriteRenderer";
    }
    EXPECT_EQ(drawings, 2) << "the body and the crown";
    // A screenshot needs a painted frame, so painting is switched on and one frame is run before
    // the file is written.
    PresentationModule::of(*context.engine).setPainting(true);
    context.run(1);
    ASSERT_TRUE(PresentationModule::of(*context.engine).writeScreenshot(data.file("stage1.png")));
    auto picture = decodeImageFile(data.file("stage1.png"));
    ASSERT_TRUE(picture);
    // The crown's gold just above the character's head, where the screen shows it.
    Vector2 head = Camera::main()->WorldToScreenPoint(wearer->mesh->TransformPoint({0, 0.6f, 0}).xy());
    // The window is 41 by 25 pixels, 1025 in all, and more than 40 of them have to be gold.
    int gold = 0;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
            // Screen points count up from the bottom and picture rows down from the top: at a
            // height of 1280, a y of 500 is row 779.
            int x = static_cast<int>(head.x) + dx, row = picture->height - 1 - (static_cast<int>(head.y) + dy);
            // Parts of the window beyond the picture's edge are skipped, since the index below
            // would otherwise run into another row or out of the buffer.
            if (x < 0 || row < 0 || x >= picture->width || row >= picture->height) continue;
            const uint8_t* pixel = &picture->rgba[(static_cast<size_t>(row) * picture->width + x) * 4];
            // Gold here is strong red, green from 181 to 229 and little blue; white fails on both
            // green and blue.
            gold += pixel[0] > 230 && pixel[1] > 180 && pixel[1] < 230 && pixel[2] < 100;
        }
    }
    EXPECT_GT(gold, 40) << "the crown shows on the character";
}
