/*
 * Checks sprite descriptions from the text of a file to the finished texture, and how loaded
 * sprites are shared. Bad descriptions go straight to `Sprite::FromJson`, where the error message
 * is what counts, and one goes through a scene load, where the message must also lead back to the
 * scene file. A good description is then measured in units and in texels. The last test loads
 * through an `AssetCache` and compares object addresses.
 */
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFile.h"
#include "platform/presentation/Sprite.h"

namespace {
// Parsing happens inside the try as well, so a standard exception from either step comes back as
// text to search.
std::string failureOf(const char* description) {
    try {
        Sprite::FromJson(Json::parse(description), ".", ".");
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}
}  // namespace

TEST(SpriteFile, BadDescriptionsSayWhatIsWrong) {
    struct Case {
        const char* description;
        const char* expected;
    };
    // Only a fragment of each message is compared, so the wording around it may change. Shapes are
    // counted from 0: the two-point polygon is the second shape and is reported as "shape 1". A
    // `pixelsPerUnit` of 10000 is positive, yet refused with advice to lower it, unlike the plain
    // complaint about 0.
    const Case cases[] = {
        {R"({"shapes": []})", "'shapes'"},
        {R"({"shapes": [{"type": "hexagon", "fill": "#ffffff"}]})", "unknown shape type 'hexagon'"},
        {R"({"shapes": [{"type": "box", "fil": "#ffffff"}]})", "shape 0: unknown field 'fil'"},
        {R"({"shapes": [{"type": "circle", "radius": 1}]})", "needs a \"fill\" or an \"outline\""},
        {R"({"shapes": [{"type": "circle", "fill": "red"}]})", "'fill'"},
        {R"({"shapes": [{"type": "box", "fill": "#ffffff"}, {"type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#ffffff"}]})",
         "shape 1: 'points'"},
        {R"({"pixelsPerUnit": 0, "shapes": [{"type": "box", "fill": "#ffffff"}]})", "'pixelsPerUnit'"},
        {R"({"pixelsPerUnit": 10000, "shapes": [{"type": "box", "fill": "#ffffff"}]})", "lower 'pixelsPerUnit'"},
        {R"({"bounds": [[1, 1], [0, 0]], "shapes": [{"type": "box", "fill": "#ffffff"}]})", "'bounds'"},
        {R"({"image": "./no-such-image.png"})", "no-such-image.png: cannot be read"},
    };
    for (const Case& c : cases) {
        std::string failure = failureOf(c.description);
        EXPECT_NE(failure.find(c.expected), std::string::npos) << c.description << " gave: " << failure;
    }
}

TEST(SpriteFile, ABrokenSpriteFailsTheSceneCheckAndLeavesTheSceneAsItWas) {
    TestContext context;
    try {
        loadPresentationFixture(context, "uses_broken_sprite.json");
        // `FAIL` returns from the test, so a scene that loads by mistake does not reach the checks
        // below.
        FAIL() << "the scene loaded";
    } catch (const std::exception& error) {
        std::string text = error.what();
        // The message has to name the scene file, the property and the cause, so that a broken
        // sprite can be found from the scene that uses it.
        EXPECT_NE(text.find("uses_broken_sprite.json"), std::string::npos) << text;
        EXPECT_NE(text.find("sprite"), std::string::npos) << text;
        EXPECT_NE(text.find("unknown field 'fil'"), std::string::npos) << text;
    }
    // The failed load must not have replaced the scene that was active before it.
    EXPECT_EQ(context.engine->scenes().activeScene()->name(), "Empty");
}

// The shapes' origin is the pivot: a circle drawn right of the origin puts
// the pivot left of the picture's centre; its edge is anti-aliased.
TEST(SpriteFile, ShapesAroundTheOriginSetThePivotAndSize) {
    auto sprite = Sprite::FromJson(
        Json::parse(
            R"({"pixelsPerUnit": 10, "shapes": [{"type": "circle", "center": [1, 0], "radius": 0.97, "fill": "#ff0000"}]})"),
        ".", ".");
    Rect bounds = sprite->bounds();
    // The circle spans x 0.03 to 1.97, and one pixel of margin, 0.1 unit, gives -0.07 to 2.07.
    // That is 21.4 texels at 10 a unit, and a texture has whole ones, so the far edges get the
    // wider tolerance.
    EXPECT_NEAR(bounds.xMin(), -0.07f, 0.05f);
    EXPECT_NEAR(bounds.xMax(), 2.07f, 0.1f);
    EXPECT_NEAR(bounds.yMin(), -1.07f, 0.05f);
    EXPECT_NEAR(bounds.yMax(), 1.07f, 0.1f);
    const Texture2D& texels = *sprite->texture();
    // The pivot is a fraction of the picture, so it is scaled by the size to get texels; this row
    // runs through the circle's centre.
    int row = static_cast<int>(sprite->pivot().y * texels.height());
    int centre = static_cast<int>(sprite->pivot().x * texels.width() + 10);  // one unit right of the pivot
    EXPECT_EQ(texels.GetPixel32(centre, row), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texels.GetPixel32(0, 0).a, 0) << "the corner outside the circle stays clear";
    int partial = 0;
    // Walks from the centre to the right edge: alpha may stay level or fall but not rise, and at
    // least one texel must lie strictly between clear and solid.
    for (int x = centre; x < texels.width(); ++x) {
        uint8_t alpha = texels.GetPixel32(x, row).a;
        partial += alpha > 0 && alpha < 255;
        if (x > centre) {
            EXPECT_LE(alpha, texels.GetPixel32(x - 1, row).a) << "fades outwards";
        }
    }
    EXPECT_GE(partial, 1) << "the rim is blended, not cut";
}

// Sprites are kept in the asset cache while anything holds them.
TEST(SpriteFile, LoadedFilesAreShared) {
    std::string path = TestContext::fixture("presentation/white_square.json");
    AssetCache cache(TestContext::fixture(""));
    auto first = Sprite::Load(path, cache);
    auto second = Sprite::Load(path, cache);
    // Compares the pointers, not the contents: both loads must return one object.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), "white_square");
    EXPECT_EQ(first->size(), Vector2(1, 1));
    const Sprite* held = first.get();
    // `second` still owns the sprite, so `held` stays a valid address to compare with.
    first.reset();
    EXPECT_EQ(Sprite::Load(path, cache).get(), held) << "still held by the second user";
}
