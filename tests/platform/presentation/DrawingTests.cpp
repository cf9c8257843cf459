#include <gtest/gtest.h>

#include <filesystem>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/Texture2D.h"

namespace {
const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};
const Color yellow{1, 1, 0, 1};
const Color black{0, 0, 0, 1};

// Reads a screenshot back: the colour at a logical screen point (origin bottom-left).
Color shotPixel(const Texture2D& shot, Vector2 screen) {
    return shot.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}
}  // namespace

// The screenshot is the picture: each sprite's colour is where the camera
// puts it, higher sorting orders on top.
TEST(Drawing, AScreenshotShowsEachSpriteWhereItWasDrawn) {
    TestContext context;
    loadPresentationFixture(context, "drawing.json");
    context.run(2);
    std::string file = (std::filesystem::temp_directory_path() / "tarnel_drawing_shot.png").string();
    ASSERT_TRUE(context.engine->screenshotWriter);
    ASSERT_TRUE(context.engine->screenshotWriter(file));
    auto shot = Texture2D::LoadFile(file);
    std::filesystem::remove(file);
    ASSERT_EQ(shot->width(), 720);
    ASSERT_EQ(shot->height(), 1280);

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    struct Case {
        const char* what;
        Vector2 world;
        Color colour;
    };
    const Case cases[] = {
        {"red over blue", {1.75f, 1.2f}, red},
        {"green over red", {2.25f, 0.8f}, green},
        {"green alone", {2.9f, 1.4f}, green},
        {"blue alone", {1.1f, 0.6f}, blue},
        {"above the sprites", {2.0f, 1.6f}, black},
        {"flipped and stretched: yellow moved right", {0.5f, -3.0f}, yellow},
        {"flipped and stretched: the empty half", {-0.5f, -3.0f}, black},
        {"far corner", {-1.5f, 2.5f}, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector2 screen = camera->WorldToScreenPoint(c.world);
        EXPECT_TRUE(colourNear(shotPixel(*shot, screen), c.colour));
    }
}

TEST(Drawing, AScreenshotIntoAMissingFolderFailsWithAnErrorLine) {
    TestContext context;
    context.engine->module<PresentationModule>();
    context.run(1);
    EXPECT_FALSE(context.engine->screenshotWriter("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(context.engine->log().contains("Cannot write the screenshot"));
}

TEST(Drawing, ALineBlendsFromItsStartColourToItsEndColour) {
    TestContext context;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = black;
    LineRenderer& line = GameObject::Create("Line").AddComponent<LineRenderer>();
    line.startColor = red;
    line.endColor = blue;
    line.startWidth = line.endWidth = 0.2f;
    line.SetPositions({{-2, 0, 0}, {0, 1, 0}, {2, 0, 0}});
    context.run(1);
    auto& module = context.engine->module<PresentationModule>();
    auto at = [&](Vector2 world) {
        Vector2 s = camera.WorldToScreenPoint(world);
        return module.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(colourNear(at({-1.9f, 0.05f}), red, 0.1f));
    EXPECT_TRUE(colourNear(at({0, 1}), {0.5f, 0, 0.5f, 1}, 0.1f));
    EXPECT_TRUE(colourNear(at({1.9f, 0.05f}), blue, 0.1f));
    EXPECT_TRUE(colourNear(at({0, 0}), black)) << "under the bend stays empty";

    line.setPositionCount(1);
    context.run(1);
    EXPECT_TRUE(colourNear(at({-1.9f, 0.05f}), black)) << "a single point draws nothing";
}

TEST(Drawing, ABurstLivesItsLifetimeAndFalls) {
    TestContext context;
    GameObject& object = GameObject::Create("Sparks");
    object.transform().setPosition({0, 3, 0});
    ParticleSystem& sparks = object.AddComponent<ParticleSystem>();
    sparks.count = 25;
    sparks.speed = 0;
    sparks.speedVariation = 0;
    sparks.lifetime = 0.5f;
    sparks.gravity = 1;
    context.engine->module<PresentationModule>();
    EXPECT_FALSE(sparks.isPlaying());
    sparks.Play();
    sparks.Play();
    EXPECT_EQ(sparks.particleCount(), 50) << "bursts add up";
    context.runSeconds(0.25f);
    ASSERT_EQ(sparks.particleCount(), 50);
    // Falling under the project's gravity from rest: about g t^2 / 2.
    float fallen = 3.0f - sparks.particles().front().position.y;
    EXPECT_NEAR(fallen, 9.81f * 0.25f * 0.25f / 2, 0.05f);
    context.runSeconds(0.3f);
    EXPECT_FALSE(sparks.isPlaying());
}
