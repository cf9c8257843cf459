// An ARGB8888 picture filled directly, one scanline span at a time: the
// fast path for flat-coloured shapes (line strips and their caps), which
// SDL's software renderer fills triangle by triangle, testing every pixel of
// a triangle's bounding box and, when blending, going through a temporary
// surface per triangle.
//
// A pixel belongs to a shape when its centre lies inside; centres on a
// left or top edge count, on a right or bottom edge they do not, so shapes
// sharing an edge cover each pixel along it exactly once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

// Polygons of one colour each (0xAARRGGBB), in drawing order.
struct FlatPolygons {
    struct Shape {
        int first;
        int count;
        uint32_t argb;
    };
    std::vector<Vector2> corners;
    std::vector<Shape> shapes;

    void add(std::initializer_list<Vector2> shape, uint32_t argb) {
        shapes.push_back({static_cast<int>(corners.size()), static_cast<int>(shape.size()), argb});
        corners.insert(corners.end(), shape);
    }
    void clear() {
        corners.clear();
        shapes.clear();
    }
};

class PixelTarget {
public:
    PixelTarget() = default;
    // `stride` counts pixels from one row to the next.
    PixelTarget(uint32_t* pixels, int width, int height, int stride)
        : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

    explicit operator bool() const { return pixels_ && width_ > 0 && height_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * stride_ + x]; }

    // A polygon of one colour, 0xAARRGGBB, corners in order either way
    // round; one that is not convex is filled as a fan of triangles from its
    // first corner. Without `blend` the colour is written as it is; with it,
    // mixed over what is there by its alpha (SDL's blend mode).
    void fillPolygon(const Vector2* corners, int count, uint32_t argb, bool blend);
    void fillTriangle(Vector2 a, Vector2 b, Vector2 c, uint32_t argb, bool blend) {
        const Vector2 corners[3] = {a, b, c};
        fillPolygon(corners, 3, argb, blend);
    }
    void fillPolygons(const FlatPolygons& polygons, bool blend) {
        for (const FlatPolygons::Shape& shape : polygons.shapes)
            fillPolygon(polygons.corners.data() + shape.first, shape.count, shape.argb, blend);
    }

    // A small picture (ARGB8888, `width` pixels a row) blended over the
    // target with its top-left at (x, y), by each pixel's own alpha. Its
    // rows are cut into runs of opaque pixels (copied) and of see-through
    // ones (blended); clear pixels are skipped.
    struct Stamp {
        struct Run {
            int row;
            int first;
            int count;
            bool opaque;
        };
        // A row's pixels from its first to its last that is not clear.
        struct Row {
            int first;
            int end;
        };
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        std::vector<Run> runs;  // row by row
        std::vector<Row> rows;  // one a row
        // Small stamps only: each pixel's share of a blend worked out ahead,
        // as 16-bit lanes (see blendStamps): its red and blue times its
        // alpha, its green and alpha likewise, and 255 minus its alpha in both lanes.
        std::vector<uint32_t> redBlue, alphaGreen, inverse;
    };
    // Cuts a stamp's rows into runs and spans; a small one gets its blend shares too.
    static void prepareStamp(Stamp& stamp);
    static constexpr int largestMixedStamp = 64 * 64;
    void blendStamp(const Stamp& stamp, int x, int y);
    // The same walk over a stamp's runs, see-through pixels mixed by
    // `blend(source, target)` (a painter matching another blend rule).
    template <class Blend>
    void blendStampBy(const Stamp& stamp, int x, int y, Blend blend) {
        if (!*this) return;
        for (const Stamp::Run& run : stamp.runs) {
            int row = y + run.row;
            if (row < 0 || row >= height_) continue;
            int first = std::max(run.first, -x), last = std::min(run.first + run.count, width_ - x);
            if (first >= last) continue;
            const uint32_t* from = stamp.pixels.data() + static_cast<size_t>(run.row) * stamp.width;
            uint32_t* to = pixels_ + static_cast<size_t>(row) * stride_ + x;
            if (run.opaque) {
                std::copy(from + first, from + last, to + first);
                continue;
            }
            for (int i = first; i < last; ++i) to[i] = blend(from[i], to[i]);
        }
    }

    // Stamps blended one after another as by blendStamp, top-left corners
    // at (x, y): a small one a row at a time from its blend shares, several
    // pixels at once. A long batch is shared with helper threads by stripes
    // of rows, each pixel still taking the stamps in order, so the picture
    // comes out the same.
    struct PlacedStamp {
        const Stamp* stamp;
        int x;
        int y;
    };
    void blendStamps(const PlacedStamp* placed, size_t count);

private:
    // blendStamps on one thread, each stamp `rowShift` rows higher up.
    void blendStampsHere(const PlacedStamp* placed, size_t count, int rowShift);

    template <class Span>
    void fillConvex(const Vector2* corners, int count, bool clockwise, const Span& span);

    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};
