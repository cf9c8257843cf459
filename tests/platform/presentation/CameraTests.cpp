#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Camera.h"

namespace {
// Leaves a camera on a new, tagged object. The size is half the view's height in units, so size 5
// gives 1280 / (2 * 5) = 128 pixels a unit, the divisor used in the expected values below.
Camera& addCamera(const std::string& name, Vector3 position, float size, const std::string& tag = "MainCamera") {
    GameObject& object = GameObject::Create(name);
    object.setTag(tag);
    object.transform().setPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = size;
    return camera;
}
}  // namespace

// A window point goes to logical pixels, then through the camera to the
// world; depth counts from the camera. The stage's design fills the play
// area between the banner strip and the button strip, whatever the
// screen's shape.
TEST(Camera, WindowPointsReachTheWorldThroughThePlayArea) {
    TestContext context;
    Camera& camera = addCamera("Main Camera", {2, 3, -10}, 5);
    auto& module = context.engine->module<PresentationModule>();
    struct Case {
        const char* what;
        int pixelWidth, pixelHeight;
        Vector2 windowUnits;  // the window's size in its own units
        Vector2 windowPoint;
        float depth;
        Vector3 world;
    };
    // 720 x 1280: the design shrinks to 1048 tall between the 100-pixel
    // banner strip and the 132-pixel button strip (104.8 pixels a unit),
    // centred across.
    const float small = 104.8f;
    const Case cases[] = {
        {"reference size, play centre", 720, 1280, {720, 1280}, {360, 1280 - 624}, 10, {2, 3, 0}},
        {"reference size, top-left of the play",
         720,
         1280,
         {720, 1280},
         {360 - 360 * 1048 / 1280.0f, 1280 - 1148},
         10,
         {2 - 360 / 128.0f, 3 + 5, 0}},
        {"reference size, on the banner strip", 720, 1280, {720, 1280}, {360, 1280}, 0, {2, 3 - 624 / small, -10}},
        // 1080 x 2400 is 720 x 1600 logical: the design at full size on the strip.
        {"tall phone, play centre", 1080, 2400, {1080, 2400}, {540, (1600 - 740) * 1.5f}, 10, {2, 3, 0}},
        {"tall phone, sky above the play", 1080, 2400, {1080, 2400}, {540, 0}, 10, {2, 3 + 5 + 220 / 128.0f, 0}},
        {"tall phone, high-density window", 1080, 2400, {540, 1200}, {270, 0}, 10, {2, 3 + 5 + 220 / 128.0f, 0}},
        // 2400 x 1080 is 2844.4 x 1280 logical: the design centred across.
        {"landscape, beside the play",
         2400,
         1080,
         {2400, 1080},
         {0, 1080 - 624 * 0.84375f},
         10,
         {2 - 1422.2f / small, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module.resizeScreen(c.pixelWidth, c.pixelHeight);
        Vector2 screen = PresentationModule::windowToScreen(c.windowPoint, c.windowUnits, module.screen());
        Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, c.depth});
        EXPECT_NEAR(world.x, c.world.x, 2e-3f);
        EXPECT_NEAR(world.y, c.world.y, 2e-3f);
        EXPECT_NEAR(world.z, c.world.z, 1e-3f);
        Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, c.depth, 1e-3f);
        // What decides the play never changes with the screen.
        EXPECT_EQ(camera.playRect(), Rect::MinMaxRect(2 - 2.8125f, -2, 2 + 2.8125f, 8));
    }
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    TestContext context;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = addCamera("Other", {}, 5, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = addCamera("First", {}, 5);
    Camera& second = addCamera("Second", {}, 5);
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // A camera that is itself enabled stops counting once its object is inactive.
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // The result is read after a frame has run, so the destruction has been carried out. The
    // remaining cameras are an inactive one and an untagged one, hence null.
    Destroy(first.gameObject());
    context.run(1);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

// Scripted input in world coordinates goes through the main camera.
TEST(Camera, EngineWorldToScreenFollowsTheMainCamera) {
    TestContext context;
    context.engine->module<PresentationModule>();
    const ScreenMapping* mapping = context.engine->provided<ScreenMapping>();
    ASSERT_TRUE(mapping);
    // No camera: the default view, 5 units above and below the origin, the
    // play area's top under the button strip.
    EXPECT_EQ(mapping->worldToScreen({0, 5, 0}), Vector2(360, 1148));
    addCamera("Main Camera", {10, 0, -10}, 10);
    Vector2 screen = mapping->worldToScreen({10, 10, 0});
    EXPECT_NEAR(screen.x, 360, 1e-3f);
    EXPECT_NEAR(screen.y, 1148, 1e-3f);
}
