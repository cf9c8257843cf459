// The stage screen's widgets against the play on every screen the game
// supports: a button over a rope pin or over the path of a checked cut takes
// the finger the cut needs, and a caption there hides what the player must see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/GameTestSupport.h"
#include "platform/core/ScriptedInput.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Graphic.h"
#include "platform/presentation/Presentation.h"
#include "platform/presentation/RectTransform.h"

using namespace GameTest;

namespace {
struct ScreenCase {
    const char* what;
    int width, height;
    ScreenInsets insets;
};
const ScreenCase screens[] = {
    {"16:9 phone", 720, 1280, {}},
    {"19.5:9 phone", 1080, 2340, {}},
    {"20:9 phone", 1080, 2400, {}},
    {"20:9 phone with a notch and a gesture bar", 1080, 2400, {0, 0, 120, 60}},
    {"3:4 tablet", 1536, 2048, {}},
    {"phone held sideways", 2400, 1080, {}},
    {"browser phone 360 x 800", 360, 800, {}},
    {"browser phone 412 x 915", 412, 915, {}},
};

// A finger's path in world points: a swipe, or a press through its moves to its release.
using Stroke = std::vector<Vector2>;

std::vector<Stroke> strokesOf(const std::string& path) {
    std::vector<Stroke> strokes;
    if (!std::filesystem::exists(path)) return strokes;
    ScriptedInput script = ScriptedInput::load(path);
    EXPECT_TRUE(script.worldCoordinates()) << path << ": a play in screen points would move with the screen";
    for (const ScriptedInput::Event& event : script.events()) {
        using Kind = ScriptedInput::Event::Kind;
        if (event.kind == Kind::Swipe || event.kind == Kind::Down || strokes.empty()) strokes.emplace_back();
        strokes.back().insert(strokes.back().end(), event.points.begin(), event.points.end());
    }
    return strokes;
}

struct Stage {
    std::vector<std::pair<std::string, Vector3>> pins;
    std::vector<std::pair<std::string, Stroke>> strokes;
};

// Every widget of the stage screen short of the full-screen ones (the fade,
// the win screen's shade) that is up when the stage starts.
std::vector<std::pair<std::string, Rect>> stageScreenWidgets() {
    std::vector<std::pair<std::string, Rect>> widgets;
    GameObject* manager = &Tarnel::GameManager::Instance->gameObject();
    for (Canvas* canvas : manager->GetComponentsInChildren<Canvas>()) {
        const Rect whole = canvas->pixelRect();
        for (RectTransform* widget : canvas->gameObject().GetComponentsInChildren<RectTransform>()) {
            GameObject& object = widget->gameObject();
            if (!object.activeInHierarchy() || (!object.GetComponent<Button>() && !object.GetComponent<Graphic>()))
                continue;
            const Rect area = widget->screenRect();
            if (area.width * area.height > 0.5f * whole.width * whole.height) continue;
            widgets.emplace_back(object.path(), area);
        }
    }
    return widgets;
}

bool meets(const Rect& area, Vector2 a, Vector2 b) {
    const int steps = std::max(1, static_cast<int>(std::ceil((b - a).magnitude() / 2.0f)));
    for (int i = 0; i <= steps; ++i) {
        if (area.Contains(a + (b - a) * (static_cast<float>(i) / steps))) return true;
    }
    return false;
}

Rect grown(const Rect& area, float by) { return {area.x - by, area.y - by, area.width + 2 * by, area.height + 2 * by}; }
}  // namespace

// Every stage of the build list, its pins and the paths of its solution's and
// three-star play's cuts, on every supported screen: no widget of the stage
// screen lies over a pin (its head and a fingertip's slack) or a cut's path.
TEST(StageScreen, NoWidgetCoversAPinOrACheckedCutOnAnyScreen) {
    TestContext context;
    PresentationModule& presentation = PresentationModule::of(*context.engine);
    launchToLoader(context);
    ASSERT_TRUE(runUntil(
        context, [&] { return activeIndex(context) == firstStageIndex; }, 120));

    std::ifstream in(std::string(TARNEL_DEFAULT_ASSETS) + "/build.json");
    const auto scenes = nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
    ASSERT_GT(scenes.size(), static_cast<size_t>(firstStageIndex));
    for (size_t i = firstStageIndex; i < scenes.size(); ++i) {
        const std::string& scene = scenes[i];
        SCOPED_TRACE(scene);
        context.engine->scenes().loadFileNow(context.engine->assetPath(scene));
        context.run(1);
        Stage stage;
        for (GameObject* pin : GameObject::FindGameObjectsWithTag("Node"))
            stage.pins.emplace_back(pin->path(), pin->transform().position());
        const std::string stem = context.engine->assetPath(scene.substr(0, scene.size() - std::string(".json").size()));
        for (const char* play : {".solution.json", ".stars.json"}) {
            for (Stroke& stroke : strokesOf(stem + play)) stage.strokes.emplace_back(play, std::move(stroke));
        }
        EXPECT_FALSE(stage.pins.empty() && stage.strokes.empty()) << "nothing to check";

        for (const ScreenCase& screen : screens) {
            SCOPED_TRACE(screen.what);
            presentation.resizeScreen(screen.width, screen.height, screen.insets);
            const Camera& camera = *Camera::main();
            // The pin's head and a fingertip's slack around it, in logical pixels.
            const float pinReach = 0.15f * camera.pixelsPerUnit() + 12.0f;
            for (const auto& [widget, area] : stageScreenWidgets()) {
                for (const auto& [pin, at] : stage.pins) {
                    EXPECT_FALSE(grown(area, pinReach).Contains(camera.WorldToScreenPoint(at).xy()))
                        << widget << " covers " << pin;
                }
                for (const auto& [play, stroke] : stage.strokes) {
                    for (size_t p = 1; p < stroke.size(); ++p) {
                        EXPECT_FALSE(meets(grown(area, 12.0f), camera.WorldToScreenPoint(stroke[p - 1]),
                                           camera.WorldToScreenPoint(stroke[p])))
                            << widget << " lies on a cut of " << play;
                    }
                }
            }
        }
        presentation.resizeScreen(720, 1280);
    }
}
