// An image is decoded as the format its header says, or not at all: the
// size cap reads that header, so a file that starts as a small PNG or JPEG
// and goes on as a huge picture of another kind must not be decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ImageDecoder.h"

namespace {
// Small enough to decode here; a hostile one says 40000 x 40000 instead.
const std::string hugeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300"><rect width="300" height="300"/></svg>)";

std::vector<uint8_t> bytes(std::initializer_list<int> head, const std::string& rest) {
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
}  // namespace

TEST(ImageHeader, AFileIsDecodedOnlyAsTheFormatItsHeaderSays) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        std::string error;
    };
    const std::vector<Case> cases = {
        // Start of image, then a frame header of 16 x 8, then not JPEG at all.
        {"JPEG header, SVG body",
         bytes({0xff, 0xd8, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00}, hugeSvg),
         "not a well-formed JPEG image"},
        // Signature and an IHDR of 16 x 8, then the same.
        {"PNG header, SVG body",
         bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                0,    0,   16,  0,   0,    0,    8,    8,    6, 0, 0, 0,  0,   0,   0,   0},
               hugeSvg),
         "the image could not be decoded"},
        {"SVG alone", bytes({}, hugeSvg), "not a PNG or JPEG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto image = decodeImage(c.data, &error);
        EXPECT_FALSE(image) << image->width << " x " << image->height;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
