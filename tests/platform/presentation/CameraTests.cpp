#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Camera.h"

namespace {
Camera& addCamera(const std::string& name, Vector3 position, float size, const std::string& tag = "MainCamera") {
    GameObject& object = GameObject::Create(name);
    object.setTag(tag);
    object.transform().setPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = size;
    return camera;
}
}  // namespace

// A window point goes through the letterbox to logical pixels, then through
// the camera to the world; depth counts from the camera.
TEST(Camera, WindowPointsReachTheWorldThroughTheLetterboxAndDepth) {
    TestContext context;
    Camera& camera = addCamera("Main Camera", {2, 3, -10}, 5);  // 128 pixels a unit
    struct Case {
        const char* what;
        float windowWidth, windowHeight;
        Vector2 windowPoint;
        float depth;
        Vector3 world;
    };
    const Case cases[] = {
        {"exact size, centre", 720, 1280, {360, 640}, 10, {2, 3, 0}},
        {"exact size, bottom-left corner", 720, 1280, {0, 1280}, 10, {2 - 360 / 128.0f, 3 - 5, 0}},
        {"half size window", 360, 640, {360, 0}, 0, {2 + 360 / 128.0f, 3 + 5, -10}},
        // Square window: the picture is 562.5 wide, bars of 218.75 left and right.
        {"bars left and right, picture's left edge", 1000, 1000, {218.75f, 500}, 10, {2 - 360 / 128.0f, 3, 0}},
        {"bars left and right, on the left bar",
         1000,
         1000,
         {0, 500},
         10,
         {2 - (360 + 218.75f * 1.28f) / 128.0f, 3, 0}},
        // Tall window: the picture is 720 x 1280 with bars of 360 above and below.
        {"bars above and below, picture's top", 720, 2000, {360, 360}, 25, {2, 8, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2 screen = PresentationModule::windowToScreen(c.windowPoint, c.windowWidth, c.windowHeight);
        Vector3 world = camera.ScreenToWorldPoint({screen.x, screen.y, c.depth});
        EXPECT_NEAR(world.x, c.world.x, 1e-3f);
        EXPECT_NEAR(world.y, c.world.y, 1e-3f);
        EXPECT_NEAR(world.z, c.world.z, 1e-3f);
        Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, c.depth, 1e-3f);
    }
}

TEST(Camera, LetterboxKeepsThePortraitShapeCentred) {
    EXPECT_EQ(PresentationModule::letterbox(1000, 1000), Rect(218.75f, 0, 562.5f, 1000));
    EXPECT_EQ(PresentationModule::letterbox(720, 2000), Rect(0, 360, 720, 1280));
    EXPECT_EQ(PresentationModule::letterbox(1440, 2560), Rect(0, 0, 1440, 2560));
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
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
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
    // No camera: the default view, 5 units above and below the origin.
    EXPECT_EQ(mapping->worldToScreen({0, 5, 0}), Vector2(360, 1280));
    addCamera("Main Camera", {10, 0, -10}, 10);
    Vector2 screen = mapping->worldToScreen({10, 10, 0});
    EXPECT_NEAR(screen.x, 360, 1e-3f);
    EXPECT_NEAR(screen.y, 1280, 1e-3f);
}
