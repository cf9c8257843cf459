#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/presentation/PixelTarget.h"

namespace {
constexpr uint32_t background = 0xFF0000FFu;  // opaque blue

struct Picture {
    Picture(int width, int height) : pixels(static_cast<size_t>(width) * height, background), target(pixels.data(), width, height, width) {}
    int count(uint32_t value) const {
        int n = 0;
        for (uint32_t p : pixels) n += p == value;
        return n;
    }
    std::vector<uint32_t> pixels;
    PixelTarget target;
};
}  // namespace

// Pixels count by their centres: a box from (2, 3) to (6, 7) is 4 x 4
// pixels, and one shifted by just under half a pixel still is.
TEST(PixelTarget, APolygonCoversThePixelsWhoseCentresLieInside) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        int covered;
    };
    const Case cases[] = {
        {"on pixel edges", 2, 3, 6, 7, 16},
        {"shifted by less than half a pixel", 2.4f, 3.4f, 6.4f, 7.4f, 16},
        {"centres on the far edges stay out", 1.5f, 2.5f, 5.5f, 6.5f, 16},
        {"thinner than a pixel, missing every centre", 2.6f, 3, 3.4f, 7, 0},
        {"partly outside the picture", -5, -5, 3, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picture picture(16, 16);
        const Vector2 corners[4] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
        picture.target.fillPolygon(corners, 4, 0xFFFF0000u, false);
        EXPECT_EQ(picture.count(0xFFFF0000u), c.covered);
    }
    Picture picture(16, 16);
    const Vector2 corners[4] = {{2, 3}, {2, 7}, {6, 7}, {6, 3}};  // the other way round
    picture.target.fillPolygon(corners, 4, 0xFFFF0000u, false);
    EXPECT_EQ(picture.target.pixel(2, 3), 0xFFFF0000u);
    EXPECT_EQ(picture.target.pixel(5, 6), 0xFFFF0000u);
    EXPECT_EQ(picture.target.pixel(6, 6), background);
    EXPECT_EQ(picture.target.pixel(5, 7), background);
}

// A blended colour mixes by its alpha and leaves the picture opaque.
TEST(PixelTarget, ABlendedFillMixesByAlpha) {
    struct Case {
        const char* what;
        uint32_t under, colour, expected;
    };
    const Case cases[] = {
        {"half white over black", 0xFF000000u, 0x80FFFFFFu, 0xFF808080u},
        {"a quarter over blue", 0xFF0000FFu, 0x40C86432u, 0xFF3219CCu},
        {"opaque replaces", 0xFF123456u, 0xFFABCDEFu, 0xFFABCDEFu},
        {"transparent leaves as it was", 0xFF123456u, 0x00ABCDEFu, 0xFF123456u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> pixels(16, c.under);
        PixelTarget target(pixels.data(), 4, 4, 4);
        target.fillTriangle({0, 0}, {8, 0}, {0, 8}, c.colour, true);
        EXPECT_EQ(target.pixel(1, 1), c.expected);
    }
}

// Shapes sharing edges (a strip's pieces, a cap on its end, the fan of a
// shape that is not convex) blend each pixel along the seams once: no
// darker seam where two overlap, no gap where both leave a pixel out.
TEST(PixelTarget, ShapesSharingEdgesCoverEachPixelOnce) {
    Picture picture(64, 64);
    FlatPolygons shapes;
    const uint32_t half = 0x80FF0000u;
    // A bent strip of three quads with slanted joins.
    const Vector2 left[4] = {{3.3f, 10.1f}, {20.7f, 14.9f}, {37.2f, 9.4f}, {58.9f, 27.3f}};
    const Vector2 right[4] = {{4.1f, 21.6f}, {19.8f, 26.2f}, {41.5f, 20.3f}, {52.2f, 36.8f}};
    for (int i = 0; i < 3; ++i) shapes.add({left[i + 1], left[i], right[i], right[i + 1]}, half);
    // A disc made of many thin triangles round a centre off any pixel grid.
    const Vector2 centre{30.37f, 47.61f};
    for (int i = 0; i < 17; ++i) {
        float a0 = 6.2831853f * i / 17, a1 = 6.2831853f * (i + 1) / 17;
        shapes.add({centre, centre + Vector2{std::cos(a0), std::sin(a0)} * 11.3f,
                    centre + Vector2{std::cos(a1), std::sin(a1)} * 11.3f},
                   half);
    }
    // An arrowhead (not convex: filled as a fan from its notch) and a quad on its upper side.
    const Vector2 notch{10, 44}, back{6, 34}, tip{18, 44};
    shapes.add({notch, back, tip, {6, 54}}, half);
    shapes.add({back, {10, 28}, {22, 38}, tip}, half);
    picture.target.fillPolygons(shapes, true);

    const uint32_t once = 0xFF80007Fu;
    int covered = picture.count(once);
    EXPECT_EQ(covered + picture.count(background), 64 * 64) << "every pixel is blended once or not at all";
    // Sampling at centres covers about the shapes' area.
    float area = 0;
    for (const FlatPolygons::Shape& shape : shapes.shapes) {
        float twice = 0;
        for (int i = 0; i < shape.count; ++i) {
            Vector2 a = shapes.corners[shape.first + i], b = shapes.corners[shape.first + (i + 1) % shape.count];
            twice += a.x * b.y - b.x * a.y;
        }
        area += std::fabs(twice) * 0.5f;
    }
    EXPECT_NEAR(covered, area, area * 0.03f);
    EXPECT_EQ(picture.target.pixel(30, 47), once) << "the disc's centre is covered";
    EXPECT_EQ(picture.target.pixel(7, 44), background) << "the arrowhead's notch stays empty";
}

TEST(PixelTarget, FarOffAndBrokenCornersAreSafe) {
    Picture picture(8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector2 broken[3] = {{1, 1}, {nan, 5}, {6, 6}};
    picture.target.fillPolygon(broken, 3, 0xFFFF0000u, false);
    EXPECT_EQ(picture.count(background), 64) << "a corner that is not a number draws nothing";

    const Vector2 huge[3] = {{-1e9f, -1e9f}, {1e9f, -1e9f}, {0, 1e9f}};
    picture.target.fillPolygon(huge, 3, 0xFFFF0000u, false);
    EXPECT_EQ(picture.count(0xFFFF0000u), 64) << "a triangle far round the picture fills all of it";

    const Vector2 flat[3] = {{0, 4}, {8, 4}, {4, 4}};
    picture.target.fillPolygon(flat, 3, 0xFF00FF00u, false);
    EXPECT_EQ(picture.count(0xFF00FF00u), 0) << "a shape without area draws nothing";
}

// A stamp copies its opaque pixels, mixes its see-through ones and leaves
// clear ones alone; placed partly off the picture it writes nothing beyond it.
TEST(PixelTarget, AStampBlendsEachPixelByItsOwnAlphaAndStaysInside) {
    PixelTarget::Stamp stamp;
    stamp.width = 3;
    stamp.height = 2;
    // Row 0: clear, opaque red, half-see-through red; row 1: opaque green, clear, opaque green.
    stamp.pixels = {0x00FFFFFFu, 0xFFFF0000u, 0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0xFF00FF00u};
    PixelTarget::prepareStamp(stamp);
    const uint32_t halfRedOverBlue = 0xFF80007Fu;
    struct Case {
        const char* what;
        int x, y;
        std::vector<std::pair<int, uint32_t>> expected;  // pixel index in a 4 x 3 picture
    };
    const Case cases[] = {
        {"inside", 1, 1, {{5, background}, {6, 0xFFFF0000u}, {7, halfRedOverBlue}, {9, 0xFF00FF00u}, {10, background}, {11, 0xFF00FF00u}}},
        {"over the left and top edges", -1, -1, {{0, background}, {1, 0xFF00FF00u}}},
        {"over the right and bottom edges", 2, 2, {{10, background}, {11, 0xFFFF0000u}}},
        {"wholly outside", 9, -7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A guard row on either side catches writes past the picture.
        std::vector<uint32_t> memory(4 * 5, background);
        PixelTarget target(memory.data() + 4, 4, 3, 4);
        target.blendStamp(stamp, c.x, c.y);
        std::vector<uint32_t> expected(4 * 3, background);
        for (auto [index, value] : c.expected) expected[static_cast<size_t>(index)] = value;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(memory[static_cast<size_t>(i)], background) << "guard above, " << i;
            EXPECT_EQ(memory[static_cast<size_t>(16 + i)], background) << "guard below, " << i;
        }
        for (int i = 0; i < 12; ++i) EXPECT_EQ(memory[static_cast<size_t>(4 + i)], expected[static_cast<size_t>(i)]) << "pixel " << i;
    }
}

// Stamps blended together, several pixels at a time and overlapping one
// another, give the very pixels of blending each in turn, and write nothing
// past the picture's edges or a stamp's own rectangle.
TEST(PixelTarget, StampsBlendedTogetherMatchBlendingEachInTurn) {
    // 11 x 6 with every kind of alpha, clear pixels inside rows and a clear row.
    PixelTarget::Stamp stamp;
    stamp.width = 11;
    stamp.height = 6;
    for (int y = 0; y < stamp.height; ++y) {
        for (int x = 0; x < stamp.width; ++x) {
            uint32_t alpha = y == 2 ? 0 : (x * 53 + y * 97) % 7 == 0 ? 0 : (x + y) % 3 == 0 ? 255 : (x * 37 + y * 71) % 256;
            stamp.pixels.push_back(alpha << 24 | ((x * 23u) % 256) << 16 | ((y * 41u) % 256) << 8 | ((x * y * 13u) % 256));
        }
    }
    PixelTarget::prepareStamp(stamp);
    const int width = 13;
    struct Case {
        const char* what;
        int height;
        std::vector<std::pair<int, int>> places;
    };
    std::vector<Case> cases = {
        {"one inside", 9, {{1, 2}}},
        {"overlapping neighbours", 9, {{0, 0}, {1, 1}, {2, 1}, {2, 3}}},
        {"over every edge", 9, {{-4, -3}, {7, -2}, {-5, 6}, {8, 7}, {3, 4}}},
        {"narrower than a group at the right edge", 9, {{10, 1}, {12, 4}}},
        {"wholly outside", 9, {{-20, 0}, {0, 40}}},
        {"a long batch down a tall picture, shared out in stripes of rows", 270, {}},
    };
    for (int k = 0; k < 90; ++k) cases.back().places.push_back({(k * 7) % 9 - 3, k * 3 - 4});
    auto check = [&](const Case& c) {
        std::vector<uint32_t> one(static_cast<size_t>(width) * (c.height + 2), 0xFF203040u);
        std::vector<uint32_t> together = one;
        // A stride wider than the picture: the columns past it must stay as they are too.
        PixelTarget eachTarget(one.data() + width, width - 2, c.height, width);
        PixelTarget togetherTarget(together.data() + width, width - 2, c.height, width);
        std::vector<PixelTarget::PlacedStamp> placed;
        for (auto [x, y] : c.places) {
            eachTarget.blendStamp(stamp, x, y);
            placed.push_back({&stamp, x, y});
        }
        togetherTarget.blendStamps(placed.data(), placed.size());
        return together == one;
    };
    for (const Case& c : cases) EXPECT_TRUE(check(c)) << c.what;

    // A child process has none of the helper threads: it blends alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a child left waiting for helpers ends instead of hanging
        _exit(check(cases.back()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's batch";
}
