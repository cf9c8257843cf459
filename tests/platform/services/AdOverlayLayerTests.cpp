/*
 * Checks what the player sees and can touch while a full-screen ad is up, and how downloaded image
 * bytes turn into a sprite. The first test takes an ad through request, load, show and close, with
 * frames run between the steps, and samples the same screen point before, during and after. The
 * second decodes a small image and then bytes that are no image.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/core/Files.h"
#include "platform/presentation/Presentation.h"
#include "platform/services/AdOverlayLayer.h"
#include "platform/services/AdPacing.h"
#include "platform/services/DecodedSprite.h"
#include "platform/services/DesktopAds.h"

TEST(AdOverlayLayer, FullScreenAdCoversTheFrameAndBlocksWidgets) {
    TestContext context{TestContext::paintingOptions()};
    AdPacing::of(*context.engine).settings().stagesBeforeFullScreen = 0;  // shows on demand
    auto& presentation = PresentationModule::of(*context.engine);
    AdOverlayLayer layer(*context.engine);
    context.run(1);
    Color before = presentation.pixel(360, 300);
    EXPECT_FALSE(adOverlayBlocksInput(*context.engine));

    auto interstitial = PrimaryAds::CreateInterstitial("ca-app-pub-test/1");
    interstitial->LoadAd(AdRequest::Builder().Build());
    // Gives the load time to finish, since the ad is shown right after.
    context.runSeconds(0.6f);
    interstitial->Show();
    context.run(1);
    EXPECT_TRUE(adOverlayBlocksInput(*context.engine));
    Color backdrop = presentation.pixel(360, 300);
    Color close = presentation.pixel(628, 1188);  // inside the close control, off its "X"
    EXPECT_NE(backdrop, before);
    EXPECT_LT(backdrop.r, 0.2f);
    EXPECT_GT(close.r, 0.7f);
    EXPECT_LT(close.g, 0.4f);

    AdServices::of(*context.engine).primaryStandIn().closeFullScreen();
    context.run(1);
    EXPECT_FALSE(adOverlayBlocksInput(*context.engine));
    // Exact equality with the first sample: closing must leave no tint of the backdrop behind.
    EXPECT_EQ(presentation.pixel(360, 300), before);
}

TEST(DecodedSprite, IconBytesBecomeACentredSpriteOf40PixelsAUnit) {
    auto text = *Files::read(TestContext::fixture("services/pixels_3x2.png"));
    auto sprite = spriteFromImageBytes(std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 3);
    EXPECT_EQ(sprite->texture()->height(), 2);
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    // The call above passes no scale, so 40 is the default.
    EXPECT_EQ(sprite->pixelsPerUnit(), 40);
    EXPECT_EQ(sprite->texture()->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));  // top-left, origin bottom-left
    EXPECT_EQ(sprite->texture()->GetPixel32(2, 0), (Color32{10, 20, 30, 128}));

    std::string error;
    // The first bytes of a web page: the result is an empty pointer and the reason arrives through
    // `error`, without an exception.
    EXPECT_FALSE(spriteFromImageBytes({'<', 'h', 't', 'm', 'l', '>'}, 40, &error));
    EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos);
}
