// The stage's hint, as a player meets it on the shipped stage 3 with the
// desktop ad stand-ins: locked, unlocked by a watched video, then the next
// cut of the checked solution drawn as dots for a few seconds, never cut
// for the player; the unlock is still there in the next run of the game.
#include <gtest/gtest.h>

#include "ads/HintButton.h"
#include "game/GameTestSupport.h"
#include "game/PlayerController.h"
#include "platform/core/ServicesTestSupport.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/Text.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/AdOverlayLayer.h"
#include "platform/services/AdsTestSupport.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/PlayerPrefs.h"
#include "rope/Rope.h"

using namespace AdsTest;
using namespace GameTest;

namespace {
constexpr Vector2 adClose{660, 1220};

struct StageThree {
    TestContext context;
    AdOverlayLayer overlays;

    explicit StageThree(const std::string& data) : context(headlessIn(data)), overlays(*context.engine) {
        PresentationModule::of(*context.engine);
        setOnline(context, true);
        SceneManager& scenes = context.engine->scenes();
        scenes.loadFileNow(scenes.buildList()[0], 0);
        PlayerPrefs::SetInt("LastLevel", 3);
        openLoader(context);
        EXPECT_TRUE(runUntil(
            context, [&] { return activeIndex(context) == firstStageIndex + 2; }, 300));
        context.runSeconds(0.6f);
        closeAds();
    }
    void closeAds() {
        for (int i = 0; i < 5 && adOverlayBlocksInput(*context.engine); ++i) tap(context, adClose);
    }
    HintButton& hint() { return *FindObjectOfType<HintButton>(); }
    bool shown(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        return object && object->activeInHierarchy();
    }
    // A finger's stroke across the screen between two world points.
    void swipe(Vector2 from, Vector2 to) {
        const Camera& camera = *Camera::main();
        Vector2 a = camera.WorldToScreenPoint(from), b = camera.WorldToScreenPoint(to);
        context.pointerStep([a](PointerState& pointer) { pointer.press(a); });
        for (int i = 1; i <= 8; ++i) {
            Vector2 at = a + (b - a) * (static_cast<float>(i) / 8.0f);
            context.pointerStep([at](PointerState& pointer) { pointer.move(at); });
        }
        context.pointerStep([b](PointerState& pointer) { pointer.release(b); });
        context.run(1);
    }
};

// The dots' first and last, in world points.
std::pair<Vector2, Vector2> ends(HintButton& hint) {
    return {hint.dots().front()->transform().position().xy(), hint.dots().back()->transform().position().xy()};
}
}  // namespace

TEST(Hint, AVideoUnlocksItThenItDrawsTheNextCutWithoutCuttingAndStaysUnlocked) {
    TemporaryDirectory data;
    {
        StageThree stage(data.path());
        ASSERT_TRUE(stage.shown("Video Badge")) << "locked at first";
        tap(stage.context, centreOf("Hint Button"));
        ASSERT_TRUE(stage.shown("Watch Video")) << "the offer comes first";
        bool offered = false;
        for (Text* text : GameObject::Find("Watch Video")->GetComponentsInChildren<Text>())
            offered = offered || text->text == stage.hint().offerText;
        EXPECT_TRUE(offered) << "the offer speaks of hints";
        EXPECT_FALSE(stage.hint().isShowing());

        tap(stage.context, centreOf("Watch Button"));
        DesktopPrimaryAds& primary = AdServices::of(*stage.context.engine).primaryStandIn();
        ASSERT_TRUE(primary.fullScreenShown()) << "the rewarded video plays";
        stage.context.runSeconds(primary.settings().rewardedSeconds + 0.2f);
        EXPECT_EQ(PlayerPrefs::GetInt("Hint3", 0), 1);
        EXPECT_FALSE(stage.hint().isShowing()) << "not behind the video";
        stage.closeAds();
        stage.context.run(2);
        ASSERT_TRUE(stage.hint().isShowing());
        EXPECT_FALSE(stage.shown("Video Badge"));
        // The solution's first stroke: across the crate's rope.
        auto [first, last] = ends(stage.hint());
        EXPECT_NEAR(first.x, -0.7f, 0.01f);
        EXPECT_NEAR(last.x, 0.7f, 0.01f);
        EXPECT_NEAR(first.y, 1.6f, 0.01f);

        long cuts = Tarnel::Rope::CutCount();
        stage.context.runSeconds(stage.hint().showSeconds + 0.2f);
        EXPECT_FALSE(stage.hint().isShowing()) << "gone after a few seconds";
        EXPECT_EQ(Tarnel::Rope::CutCount(), cuts) << "a hint never cuts";
        EXPECT_EQ(GameObject::FindWithTag("Player")->GetComponent<Tarnel::PlayerController>()->playerState,
                  Tarnel::PlayerState::Tied);

        // Once the crate's rope is cut, the hint shows the character's.
        stage.swipe({-0.7f, 1.6f}, {0.7f, 1.6f});
        ASSERT_EQ(Tarnel::Rope::CutCount(), cuts + 1);
        tap(stage.context, centreOf("Hint Button"));
        ASSERT_TRUE(stage.hint().isShowing());
        EXPECT_NEAR(ends(stage.hint()).first.x, -2.6f, 0.01f);
        EXPECT_NEAR(ends(stage.hint()).first.y, 2.4f, 0.01f);
    }
    // The next run of the game: unlocked, no offer.
    StageThree again(data.path());
    EXPECT_FALSE(again.shown("Video Badge"));
    tap(again.context, centreOf("Hint Button"));
    EXPECT_FALSE(again.shown("Watch Video"));
    EXPECT_TRUE(again.hint().isShowing());
}
