#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "PresentationTestSupport.h"
#include "platform/core/DataFile.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/RectMask.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/ScreenPainter.h"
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
    // The casts drop the fraction, so a point anywhere inside a pixel reads that pixel. Points
    // must lie inside the picture and are best kept away from colour edges.
    return shot.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// The scene's main camera, looking at the origin over `background`.
Camera& mainCamera(Color background) {
    // The tag is what lets Camera::main() find it. Standing at z -10 puts the camera in front of
    // objects left at z 0, and the view size keeps its default.
    GameObject& object = GameObject::Create("Main Camera");
    object.setTag("MainCamera");
    object.transform().setPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = background;
    return camera;
}
}  // namespace

// The screenshot is the picture: each sprite's colour is where the camera
// puts it, higher sorting orders on top.
TEST(Drawing, AScreenshotShowsEachSpriteWhereItWasDrawn) {
    TestContext context{TestContext::paintingOptions()};
    loadPresentationFixture(context, "drawing.json");
    context.run(2);
    // Named per process: other checkouts may run this test at the same time.
    std::string file =
        (std::filesystem::temp_directory_path() / ("tarnel_drawing_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(PresentationModule::of(*context.engine).writeScreenshot(file));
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
    TestContext context{TestContext::paintingOptions()};
    context.engine->module<PresentationModule>();
    context.run(1);
    EXPECT_FALSE(PresentationModule::of(*context.engine).writeScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(context.engine->log().contains("Cannot write the screenshot"));
}

TEST(Drawing, ALineBlendsFromItsStartColourToItsEndColour) {
    TestContext context{TestContext::paintingOptions()};
    Camera& camera = mainCamera(black);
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
    TestContext context{TestContext::paintingOptions()};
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

// A burst's directions must not hang on how many objects the process made
// before (other tests, an earlier scene): a replay and the program's own
// screenshot throw the same sparks.
TEST(Drawing, AParticleBurstRepeatsWhateverWasMadeBefore) {
    auto burst = [](int madeBefore) {
        TestContext context;
        for (int i = 0; i < madeBefore; ++i) GameObject::Create("Earlier");
        GameObject& object = GameObject::Create("Sparks");
        ParticleSystem& sparks = object.AddComponent<ParticleSystem>();
        sparks.Play();
        std::vector<std::pair<float, float>> directions;
        for (const auto& particle : sparks.particles())
            directions.emplace_back(particle.velocity.x, particle.velocity.y);
        return directions;
    };
    const auto first = burst(0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(burst(37), first);
}

// The renderer samples turned, mirrored and stretched sprites itself: each
// quarter of the picture must land where the object's transform and flips
// put it, and stay there from frame to frame.
TEST(Drawing, TurnedMirroredAndStretchedSpritesShowEachQuarterInPlace) {
    TestContext context{TestContext::paintingOptions()};
    Camera& camera = mainCamera(black);
    auto quarters = Sprite::FromJson(Json::parse(R"({"pixelsPerUnit": 64, "bounds": [[-1, -1], [1, 1]], "shapes": [
        {"type": "box", "center": [-0.5, 0.5], "size": [1, 1], "fill": "#ff0000"},
        {"type": "box", "center": [0.5, 0.5], "size": [1, 1], "fill": "#00ff00"},
        {"type": "box", "center": [-0.5, -0.5], "size": [1, 1], "fill": "#0000ff"},
        {"type": "box", "center": [0.5, -0.5], "size": [1, 1], "fill": "#ffff00"}]})"),
                                     ".", ".");
    struct Case {
        const char* what;
        float rotation;
        Vector3 scale;
        bool flipX, flipY;
        Vector2 at{};        // where the object stands
        float probe = 0.5f;  // how far from the pivot each quarter is probed
    };
    const Case cases[] = {
        {"plain", 0, {1, 1, 1}, false, false},
        {"stretched", 0, {1.5f, 0.75f, 1}, false, false},
        {"turned", 30, {1, 1, 1}, false, false},
        {"mirrored across", 0, {1, 1, 1}, true, false},
        {"mirrored up and down, turned", 60, {1, 1, 1}, false, true},
        {"negative scale", 10, {-1.2f, 1, 1}, false, false},
        {"half a turn", 180, {1, 1, 1}, false, false},
        {"large", 0, {3, 3, 1}, false, false},
        {"large, turned", 20, {2.5f, 2.5f, 1}, false, false},
        // Copies cut down to the texels on the screen.
        {"far past every edge", 0, {20, 20, 1}, false, false, {0.7f, -0.4f}, 0.03f},
        {"far past every edge, mirrored both ways", 0, {20, 20, 1}, true, true, {-0.6f, 0.3f}, 0.03f},
        {"past the left edge, negative scale", 0, {-4, 4, 1}, false, false, {-1.8f, 0}, 0.2f},
    };
    auto& module = context.engine->module<PresentationModule>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& object = GameObject::Create("Quarters");
        object.transform().setPosition({c.at.x, c.at.y, 0});
        object.transform().setRotation(c.rotation);
        object.transform().setLocalScale(c.scale);
        SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = quarters;
        renderer.flipX = c.flipX;
        renderer.flipY = c.flipY;
        // Probes inside each quarter, in the object's own space.
        std::vector<Vector2> probes = {
            {-c.probe, c.probe}, {c.probe, c.probe}, {-c.probe, -c.probe}, {c.probe, -c.probe}};
        auto colours = [&] {
            std::vector<Color> seen;
            for (Vector2 p : probes) {
                Vector2 s = camera.WorldToScreenPoint(object.transform().TransformPoint(p).xy());
                seen.push_back(module.pixel(static_cast<int>(s.x), static_cast<int>(s.y)));
            }
            return seen;
        };
        // The quarter each probe shows: flips swap the picture's halves about
        // the pivot; a negative scale moves the probe along with the picture.
        const Color quarter[2][2] = {{blue, yellow}, {red, green}};  // [top][right]
        auto expected = [&](size_t i) {
            bool right = probes[i].x > 0, top = probes[i].y > 0;
            return quarter[top != c.flipY][right != c.flipX];
        };
        context.run(1);
        std::vector<Color> first = colours();
        context.run(3);
        std::vector<Color> later = colours();
        for (size_t i = 0; i < probes.size(); ++i) {
            EXPECT_TRUE(colourNear(first[i], expected(i), 0.05f)) << "probe " << i;
            EXPECT_TRUE(colourNear(later[i], first[i], 0.05f)) << "probe " << i;
        }
        Destroy(object);
        context.run(1);
    }
}

// With a window the same drawing goes straight into it, filling it; under
// SDL's dummy video driver the window is real enough to check that. The
// size fits the dummy desktop, so the window keeps it.
TEST(Drawing, TheWindowShowsTheSamePictureAsAHeadlessRun) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto sample = [](bool headless) {
        EngineOptions options;
        options.headless = headless;
        options.screenWidth = 360;
        options.screenHeight = 640;
        TestContext context(options);
        loadPresentationFixture(context, "drawing.json");
        context.run(3);
        auto& module = context.engine->module<PresentationModule>();
        EXPECT_EQ(module.hasWindow(), !headless);
        std::vector<Color> seen;
        for (int y = 0; y < 1280; y += 97) {
            for (int x = 0; x < 720; x += 53) seen.push_back(module.pixel(x, y));
        }
        return seen;
    };
    std::vector<Color> headless = sample(true);
    std::vector<Color> windowed = sample(false);
    ASSERT_EQ(headless.size(), windowed.size());
    // The window's surface may keep no alpha, so a blended edge reads 1 there.
    for (size_t i = 0; i < headless.size(); ++i)
        EXPECT_TRUE(colourNear(headless[i], windowed[i], 0.01f)) << "sample " << i;
}

// A line's strip and the sprites keep the sorting order among them, and a
// half-transparent line mixes with what is below.
TEST(Drawing, ALineSortsAndBlendsAmongSprites) {
    TestContext context{TestContext::paintingOptions()};
    loadPresentationFixture(context, "line_between_sprites.json");
    context.run(1);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto& module = context.engine->module<PresentationModule>();
    auto at = [&](Vector2 world) {
        Vector2 s = camera->WorldToScreenPoint(world);
        return module.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    struct Case {
        const char* what;
        Vector2 world;
        Color colour;
    };
    const Case cases[] = {
        {"over the lower sprite", {-0.5f, 0.05f}, {0.5f, 0, 0.5f, 1}},
        {"under the upper sprite", {1.5f, 0.05f}, green},
        {"over the background", {-2.0f, 0.05f}, {0, 0, 0.5f, 1}},
        {"the lower sprite beside the line", {-0.5f, 0.6f}, red},
        {"in the round cap past the end", {-2.62f, 0.05f}, {0, 0, 0.5f, 1}},
        {"past the cap", {-2.75f, 0.0f}, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(colourNear(at(c.world), c.colour));
    }

    GameObject::Find("Half Blue Line")->GetComponent<LineRenderer>()->numCapVertices = 0;
    context.run(1);
    EXPECT_TRUE(colourNear(at({-2.62f, 0.05f}), black)) << "without caps the line ends at its last point";
}

// Rectangles take whole pixels from their corner cut towards zero, and one
// thinner than a pixel still shows one (a hairline outline must not
// vanish); a see-through one mixes.
TEST(Drawing, RectanglesCoverWholePixelsAndAHairlineStillShows) {
    TestContext context{TestContext::paintingOptions()};
    mainCamera(black);
    struct Fills : ScreenOverlay {
        void drawOverlay(ScreenPainter& painter) override {
            painter.fillRect({10, 10, 4, 4}, {1, 1, 1, 1});
            painter.fillRect({30.6f, 30, 0.3f, 5}, {1, 1, 1, 1});
            painter.fillRect({50.6f, 50.6f, 2, 2}, {1, 1, 1, 1});
            painter.fillRect({70, 70, 4, 4}, {1, 1, 1, 0.5f});
        }
    } fills;
    auto& module = context.engine->module<PresentationModule>();
    module.addOverlay(fills);
    context.run(1);
    module.removeOverlay(fills);
    const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    struct Probe {
        const char* what;
        int x, y;
        Color expected;
    };
    const Probe probes[] = {
        {"whole pixels, first", 10, 10, white},
        {"whole pixels, last", 13, 13, white},
        {"whole pixels, right of it", 14, 12, black},
        {"whole pixels, above it", 12, 14, black},
        {"hairline", 30, 32, white},
        {"right of the hairline", 31, 32, black},
        {"fractional corner, first", 50, 51, white},
        {"fractional corner, last", 51, 52, white},
        {"fractional corner, right of it", 52, 51, black},
        {"see-through", 71, 71, grey},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(colourNear(module.pixel(p.x, p.y), p.expected, 0.02f));
    }
}

// Under an opaque full-screen fade the frame is the fade's colour whatever
// lies beneath; anything short of such a cover leaves the world showing
// through, and once the cover goes the world is drawn in full.
TEST(Drawing, OnlyAnOpaqueFullScreenCoverHidesTheWorld) {
    struct Case {
        const char* what;
        Color cover;
        Vector2 sizeDelta;  // beyond the whole screen
        bool withSprite;
        bool masked;
        bool hidesAll;
    };
    const Case cases[] = {
        {"opaque black", black, {0, 0}, false, false, true},
        {"opaque and larger than the screen", {0.2f, 0.2f, 0.2f, 1}, {40, 40}, false, false, true},
        {"almost opaque", {0, 0, 0, 0.9f}, {0, 0}, false, false, false},
        {"a pixel short of the screen", black, {-2, 0}, false, false, false},
        {"a picture clear on its right, not a plain colour", black, {0, 0}, true, false, false},
        {"clipped to the left half by a mask", black, {800, 40}, false, true, false},
    };
    auto whiteSquare = Sprite::FromJson(Json::parse(R"({"pixelsPerUnit": 32, "bounds": [[-1, -1], [1, 1]], "shapes": [
        {"type": "box", "center": [0, 0], "size": [2, 2], "fill": "#ffffff"}]})"),
                                        ".", ".");
    auto leftHalf = Sprite::FromJson(Json::parse(R"({"pixelsPerUnit": 32, "bounds": [[-1, -1], [1, 1]], "shapes": [
        {"type": "box", "center": [-0.5, 0], "size": [1, 2], "fill": "#ffffff"}]})"),
                                     ".", ".");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestContext context{TestContext::paintingOptions()};
        Camera& camera = mainCamera(blue);
        GameObject& square = GameObject::Create("Square");
        square.transform().setLocalScale({3, 3, 1});
        square.AddComponent<SpriteRenderer>().sprite = whiteSquare;
        GameObject& canvasObject = GameObject::Create("Canvas");
        canvasObject.AddComponent<Canvas>().sortingOrder = 5;
        GameObject* parent = &canvasObject;
        if (c.masked) {
            GameObject& mask = GameObject::Create("Mask");
            mask.transform().SetParent(&canvasObject.transform());
            auto& maskLayout = mask.AddComponent<RectTransform>();
            maskLayout.anchorMin = {0, 0};
            maskLayout.anchorMax = {0.5f, 1};
            maskLayout.sizeDelta = {0, 0};
            mask.AddComponent<RectMask>();
            parent = &mask;
        }
        GameObject& coverObject = GameObject::Create("Cover");
        coverObject.transform().SetParent(&parent->transform());
        auto& layout = coverObject.AddComponent<RectTransform>();
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.sizeDelta = c.sizeDelta;
        Image& cover = coverObject.AddComponent<Image>();
        cover.color = c.cover;
        if (c.withSprite) cover.sprite = leftHalf;
        auto& module = context.engine->module<PresentationModule>();
        context.run(2);
        Vector2 centre = camera.WorldToScreenPoint(Vector2{0, 0});
        Color middle = module.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
        Color edge = module.pixel(Screen::width - 1, 5);
        if (c.hidesAll) {
            EXPECT_TRUE(colourNear(middle, c.cover));
            EXPECT_TRUE(colourNear(edge, c.cover));
        } else {
            // The white square or the blue background shows somewhere.
            EXPECT_FALSE(colourNear(middle, c.cover) && colourNear(edge, c.cover));
        }
        // Once the cover goes, the world is drawn in full.
        coverObject.SetActive(false);
        context.run(1);
        EXPECT_TRUE(colourNear(module.pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), {1, 1, 1, 1}));
        EXPECT_TRUE(colourNear(module.pixel(5, 5), blue));
    }
}
