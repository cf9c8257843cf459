// Widgets a finger can hit and labels an eye can read on the smallest phone
// the game supports: 360 dp across, so one density-independent pixel is two
// logical pixels. Touch targets are at least 48 dp a side, text 12 dp.
#include <gtest/gtest.h>

#include "game/GameTestSupport.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/Text.h"

using namespace GameTest;

namespace {
constexpr float logicalPerDp = 720.0f / 360.0f;

// Every button and label under the loaded canvases, panels that are not up
// yet included.
void expectPhoneSized(const char* screen) {
    SCOPED_TRACE(screen);
    int seen = 0;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        for (Button* button : canvas->gameObject().GetComponentsInChildren<Button>(true)) {
            const Rect area = button->GetComponent<RectTransform>()->screenRect();
            EXPECT_GE(std::min(area.width, area.height), 48 * logicalPerDp - 0.5f)
                << button->gameObject().path() << " is " << area.width << " x " << area.height;
            ++seen;
        }
        for (Text* text : canvas->gameObject().GetComponentsInChildren<Text>(true)) {
            EXPECT_GE(text->fontSize, 12 * logicalPerDp) << text->gameObject().path() << " \"" << text->text << "\"";
            ++seen;
        }
    }
    EXPECT_GT(seen, 0) << "no widgets found";
}
}  // namespace

TEST(TouchSize, MenuPanelsAndStageScreenFitAFingerAndAnEyeOnA360DpPhone) {
    TestContext context;
    PresentationModule::of(*context.engine).resizeScreen(360, 800);
    SceneManager& scenes = context.engine->scenes();
    scenes.loadFileNow(context.engine->assetPath("scenes/main_menu.json"));
    context.run(1);
    expectPhoneSized("main menu");

    launchToLoader(context);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 120));
    expectPhoneSized("stage screen");
}
