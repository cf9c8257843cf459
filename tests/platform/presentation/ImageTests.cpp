/*
 * Checks how an Image limits and paints its fill, and how a RectTransform turns its layout fields
 * into a screen rectangle. Each test opens with a TestContext, before it creates any game object.
 * The clamping tests only read values back, while the painting test runs a frame for each case and
 * then samples single pixels. The tables of cases reuse one widget, so each case sets every field
 * that varies, and nothing is left over from the one before.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PresentationTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/RectTransform.h"

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    TestContext context;
    Image& image = GameObject::Create("Image").AddComponent<Image>();
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{0.25f, 0.25f},
                          {0.0f, 0.0f},
                          {1.0f, 1.0f},
                          {1.5f, 1.0f},
                          {-0.1f, 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        image.setFillAmount(c.given);
        // Compared exactly: clamping must hand back in-range values unchanged. A stored NaN would
        // fail here too, since NaN equals nothing.
        EXPECT_EQ(image.fillAmount(), c.kept) << "given " << c.given;
    }
    // The splash screen adds a little every frame; the image stops at full.
    image.setFillAmount(0.0f);
    // Each step adds about 0.0083, so the image is full after some 120 frames and the remaining
    // ones push against the limit.
    for (int frame = 0; frame < 200; ++frame) image.setFillAmount(image.fillAmount() + 1.0f / 30.0f * 0.25f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
}

// Loading a scene must keep the same range as the setter, so the values are read back after the
// fixture is loaded and no setter is called here.
TEST(Image, FillAmountFromASceneFileIsClampedToo) {
    TestContext context;
    loadPresentationFixture(context, "image_fill.json");
    EXPECT_EQ(GameObject::Find("Over")->GetComponent<Image>()->fillAmount(), 1.0f);
    EXPECT_EQ(GameObject::Find("Under")->GetComponent<Image>()->fillAmount(), 0.0f);
}

// A full-screen white image on black, filled part way: what shows is the
// filled part only, from the fill origin.
TEST(Image, FillHidesThePartBeyondTheAmount) {
    TestContext context{TestContext::paintingOptions()};
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& imageObject = GameObject::Create("Image");
    imageObject.transform().SetParent(&canvasObject.transform());
    auto& layout = imageObject.AddComponent<RectTransform>();
    // Anchors on opposite corners with no extra size make the image as large as its parent, so a
    // fill amount is a plain share of the screen.
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 1};
    layout.sizeDelta = {0, 0};
    Image& image = imageObject.AddComponent<Image>();
    auto& module = context.engine->module<PresentationModule>();

    // A pixel to sample, with y counted upwards from the bottom, and whether the fill should reach
    // it.
    struct Probe {
        int x, y;
        bool white;
    };
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        std::vector<Probe> probes;
    };
    // The probes fit a 720 x 1280 screen. A quarter across is 180 pixels: from the left x 100 is
    // filled and 300 is not; from the right the fill starts at 540, so 620 is filled and 420 is
    // not. Radial probes sit one in each quadrant round (360, 640).
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.25f, {{100, 640, true}, {300, 640, false}}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {{620, 640, true}, {420, 640, false}}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {{360, 300, true}, {360, 1000, false}}},
        // Clockwise from the top: a quarter covers the upper right only.
        {"radial quarter from the top",
         FillMethod::Radial360,
         2,
         0.25f,
         {{540, 960, true}, {180, 960, false}, {540, 320, false}, {180, 320, false}}},
        {"radial three quarters from the top",
         FillMethod::Radial360,
         2,
         0.75f,
         {{540, 960, true}, {540, 320, true}, {180, 320, true}, {180, 960, false}}},
        {"nothing at zero", FillMethod::Horizontal, 0, 0.0f, {{10, 640, false}, {710, 640, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.setFillAmount(c.amount);
        // The new fill reaches the pixels only when a frame is painted, so this comes before the
        // probes.
        context.run(1);
        for (const Probe& p : c.probes) {
            EXPECT_TRUE(colourNear(module.pixel(p.x, p.y), p.white ? Color::white() : Color::black()))
                << "at " << p.x << ", " << p.y;
        }
    }
}

TEST(RectTransform, AnchorsPivotAndSizePlaceTheWidget) {
    TestContext context;
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&canvasObject.transform());
    auto& panelLayout = panel.AddComponent<RectTransform>();
    panelLayout.anchorMin = {0, 0};
    panelLayout.anchorMax = {1, 0.5f};
    panelLayout.sizeDelta = {-20, -20};  // 10 in from each edge of the lower half

    GameObject& child = GameObject::Create("Child");
    child.transform().SetParent(&panel.transform());
    auto& layout = child.AddComponent<RectTransform>();

    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector3 scale;
        Rect expected;
    };
    // The panel covers x 10 to 710 and y 10 to 630, centre (360, 320). Centred: 360 - 50 = 310 and
    // 320 - 25 = 295. Top right: 710 - 5 - 100 = 605 and 630 - 5 - 50 = 575. Stretched: 700 - 100
    // = 600 wide, starting at 10 + 50 = 60. Scaled: the pivot corner stays at the centre while the
    // size doubles.
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1, 1}, {310, 295, 100, 50}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1, 1, 1}, {605, 575, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -40}, {1, 1, 1}, {60, 30, 600, 580}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {2, 2, 1},
         {360, 320, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout.anchorMin = c.anchorMin;
        layout.anchorMax = c.anchorMax;
        layout.pivot = c.pivot;
        layout.anchoredPosition = c.anchoredPosition;
        layout.sizeDelta = c.sizeDelta;
        child.transform().setLocalScale(c.scale);
        // Asked for with no frame run since the fields changed, so the rectangle must follow them
        // at once.
        Rect r = layout.screenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}
