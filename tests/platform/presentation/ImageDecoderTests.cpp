/*
 * Checks the image decoder from raw bytes to pixels: what PNG and JPEG data decode to, which input
 * is refused and with what message, and that encoding a picture and decoding it again gives the
 * same pixels. The last test goes through a texture, which hands its bytes to the same decoder and
 * must keep its old content when they are refused. The inputs are small fixture files, some
 * altered in memory to look oversized or cut short. Failures come back as an empty result with a
 * text in the error string, which is why the assertions print that string.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "platform/core/Files.h"
#include "platform/core/ImageDecoder.h"
#include "platform/presentation/Texture2D.h"

namespace {
std::vector<uint8_t> fixtureBytes(const std::string& name) {
    auto text = Files::read(TestContext::fixture("services/" + name));
    // An unreadable fixture gives no bytes, so the test that wanted it fails at its own checks.
    if (!text) return {};
    return std::vector<uint8_t>(text->begin(), text->end());
}

// The fixture PNG with its header claiming another size (the CRC no longer
// matches, which does not matter: the cap is checked before decoding).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = fixtureBytes("pixels_3x2.png");
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // so the width sits at bytes 16 to 19 and the height at 20 to 23, highest byte first. For
    // 40000, which is 0x9C40, the shifts of 24, 16, 8 and 0 write 00 00 9C 40.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
}
}  // namespace

TEST(ImageDecoder, PngKeepsEveryPixelAndItsAlpha) {
    std::string error;
    auto image = decodeImage(fixtureBytes("pixels_3x2.png"), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // Four bytes a pixel in the order red, green, blue, alpha, top row first. The clear white
    // pixel keeps its 255s and the half-clear one its 10, 20, 30, so colours must not be
    // multiplied by alpha on the way.
    const std::vector<uint8_t> expected = {255, 0,   0,   255, 0, 255, 0, 255, 0,  0,  255, 255,
                                           255, 255, 255, 0,   0, 0,   0, 255, 10, 20, 30,  128};
    EXPECT_EQ(image->rgba, expected);
}

TEST(ImageDecoder, JpegDecodesToOpaquePixels) {
    std::string error;
    auto image = decodeImageFile(TestContext::fixture("services/orange_16x8.jpg"), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
    // Stops the test before the indexing below if the buffer has the wrong size.
    ASSERT_EQ(image->rgba.size(), 16u * 8u * 4u);
    // JPEG is lossy, so the colour may be off by a few steps. It stores no alpha, so that byte has
    // to be exactly 255.
    EXPECT_NEAR(image->rgba[0], 200, 6);
    EXPECT_NEAR(image->rgba[1], 100, 6);
    EXPECT_NEAR(image->rgba[2], 50, 6);
    EXPECT_EQ(image->rgba[3], 255);
}

TEST(ImageDecoder, RefusesWhatIsNotASmallPngOrJpeg) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageLimits limits;
        std::string errorPart;
    };
    std::vector<uint8_t> png = fixtureBytes("pixels_3x2.png");
    ImageLimits tight;
    tight.maxEncodedBytes = 32;
    ImageLimits narrow;
    // The height keeps its default, which is where the 4096 in the expected message comes from.
    narrow.maxWidth = 2;
    std::string html = "<html>Not found</html>";
    // Each row is stopped for a different reason, and the message tells which check caught it.
    // Forty bytes of the PNG hold the signature and the whole 25-byte header chunk, 33 bytes
    // together, so the size can still be read and the failure comes from the decoding itself.
    const std::vector<Case> cases = {
        {"empty", {}, {}, "no image data"},
        {"an error page instead of an icon", std::vector<uint8_t>(html.begin(), html.end()), {}, "not a PNG or JPEG"},
        {"header claims a huge image", pngClaiming(40000, 40000), {}, "40000 x 40000 pixels is over the limit"},
        {"wider than the cap", png, narrow, "over the limit of 2 x 4096"},
        {"more bytes than allowed", png, tight, "over the limit of 32"},
        {"cut off after the header", std::vector<uint8_t>(png.begin(), png.begin() + 40), {}, "could not be decoded"},
        {"jpeg start without a frame", {0xff, 0xd8, 0xff, 0xd9}, {}, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, &error, c.limits));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    std::string error;
    // A file that cannot be opened gets its own message, apart from those for bad content.
    EXPECT_FALSE(decodeImageFile("/nonexistent/icon.png", &error));
    EXPECT_NE(error.find("could not be read"), std::string::npos);
}

TEST(ImageDecoder, HeaderGivesTheSizeWithoutDecoding) {
    auto png = fixtureBytes("pixels_3x2.png");
    auto header = readImageHeader(png.data(), png.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageFormat::Png);
    EXPECT_EQ(header->width, 3);
    auto jpeg = fixtureBytes("orange_16x8.jpg");
    header = readImageHeader(jpeg.data(), jpeg.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageFormat::Jpeg);
    EXPECT_EQ(header->width, 16);
    EXPECT_EQ(header->height, 8);
}

// Screenshots are encoded in memory and written atomically: what is encoded
// decodes back to the same pixels, alpha included.
TEST(ImageDecoder, EncodedPngDecodesToTheSamePixels) {
    std::string error;
    auto original = decodeImage(fixtureBytes("pixels_3x2.png"), &error);
    ASSERT_TRUE(original) << error;
    // The PNG comes back as a string, and an empty one means failure. The pixels are compared
    // rather than the file bytes, since an encoder may pack the same picture differently.
    std::string png = encodePng(*original, &error);
    ASSERT_FALSE(png.empty()) << error;
    auto again = decodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->width, original->width);
    EXPECT_EQ(again->height, original->height);
    EXPECT_EQ(again->rgba, original->rgba);

    // A 3 x 2 picture needs 3 * 2 * 4 = 24 bytes and this one has 5; the encoder has to refuse it
    // rather than read past the end.
    DecodedImage torn{3, 2, std::vector<uint8_t>(5)};
    EXPECT_TRUE(encodePng(torn, &error).empty()) << "pixels that do not fill the picture";
}

// Textures from asset files go through the same capped decoder as downloads.
TEST(ImageDecoder, TexturesKeepTheDecoderSizeCap) {
    // Starts at another size than the fixture, so a width of 3 proves that loading replaced it.
    Texture2D texture(2, 2);
    EXPECT_TRUE(texture.LoadImage(fixtureBytes("pixels_3x2.png")));
    EXPECT_EQ(texture.width(), 3);
    // The decoder's first row is the top one while a texture counts y from the bottom, so in a
    // picture 2 high y = 1 is decoder row 2 - 1 - 1 = 0, whose first pixel is red.
    EXPECT_EQ(texture.GetPixel32(0, 1), (Color32{255, 0, 0, 255})) << "the top-left texel, y up";
    EXPECT_FALSE(texture.LoadImage(pngClaiming(50000, 50000)));
    EXPECT_EQ(texture.width(), 3) << "a refused image leaves the texture as it was";
}
