#include "platform/presentation/PixelTarget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Edge crossings are walked in fixed point: 16 bits of fraction.
constexpr int fractionBits = 16;
constexpr double fixedOne = 1 << fractionBits;
// Adding this before the shift turns a fixed x into the first pixel whose centre is at or right of it.
constexpr int64_t centreBias = (int64_t{1} << (fractionBits - 1)) - 1;
// Far-off points and flat edges are held to this many pixels (per row), where fixed point still fits.
constexpr double farthest = 1 << 24;

// The first row whose centre is at or below `y`, kept near the picture so
// far-off points cannot overflow.
int firstRowFrom(float y, int height) {
    return static_cast<int>(std::ceil(std::clamp(y - 0.5f, -1.0f, height + 1.0f)));
}

// An edge's crossing on each row from `row` down, walked from its upper
// end, so two triangles sharing the edge meet it on the same pixel.
struct EdgeWalk {
    EdgeWalk(Vector2 upper, Vector2 lower, int row) {
        double slope = lower.y > upper.y ? (static_cast<double>(lower.x) - upper.x) / (static_cast<double>(lower.y) - upper.y) : 0.0;
        slope = std::clamp(slope, -farthest, farthest);
        double start = std::clamp(upper.x + (row + 0.5 - upper.y) * slope, -farthest, farthest);
        x = static_cast<int64_t>(start * fixedOne);
        step = static_cast<int64_t>(slope * fixedOne);
    }
    int64_t x, step;
};

struct Opaque {
    explicit Opaque(uint32_t argb) : colour(argb) {}
    void operator()(uint32_t* pixel, int count) const {
        for (int i = 0; i < count; ++i) pixel[i] = colour;
    }
    uint32_t colour;
};

// A blend colour split into two lanes of 16 bits (red and blue, alpha and
// green) premultiplied by its alpha, so a pixel costs two multiplications;
// each lane is divided by 255 with rounding as (t + t / 256 + 128) / 256.
struct Blended {
    explicit Blended(uint32_t argb) {
        uint32_t alpha = argb >> 24;
        inverse = 255 - alpha;
        redBlue = (argb & 0x00FF00FFu) * alpha + 0x00800080u;
        // The picture's alpha mixes too: a + d (1 - a), as if the colour's own were 255.
        alphaGreen = ((((argb >> 8) & 0xFFu) | 0x00FF0000u) * alpha) + 0x00800080u;
    }
    void operator()(uint32_t* pixel, int count) const {
        for (int i = 0; i < count; ++i) {
            uint32_t d = pixel[i];
            uint32_t rb = (d & 0x00FF00FFu) * inverse + redBlue;
            rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
            uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + alphaGreen;
            ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
            pixel[i] = rb | ag;
        }
    }
    uint32_t inverse, redBlue, alphaGreen;
};

// Rows `from` to `to` between two edges, left first.
template <class Span>
void fillRows(uint32_t* row, int stride, int width, int from, int to, EdgeWalk& left, EdgeWalk& right, const Span& span) {
    for (int y = from; y < to; ++y, row += stride) {
        int x0 = std::max(0, static_cast<int>((left.x + centreBias) >> fractionBits));
        int x1 = std::min(width, static_cast<int>((right.x + centreBias) >> fractionBits));
        if (x0 < x1) span(row + x0, x1 - x0);
        left.x += left.step;
        right.x += right.step;
    }
}

// A triangle with a.y <= b.y <= c.y.
template <class Span>
void fillSorted(uint32_t* pixels, int stride, int width, int height, Vector2 a, Vector2 b, Vector2 c, const Span& span) {
    const int top = std::max(0, firstRowFrom(a.y, height));
    const int bottom = std::min(height, firstRowFrom(c.y, height));
    if (top >= bottom) return;
    const int middle = std::clamp(firstRowFrom(b.y, height), top, bottom);
    // The middle corner left or right of the long edge from a to c.
    const bool middleOnRight = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x) < 0;
    EdgeWalk along(a, c, top);
    uint32_t* row = pixels + static_cast<size_t>(top) * stride;
    if (top < middle) {
        EdgeWalk upper(a, b, top);
        if (middleOnRight) fillRows(row, stride, width, top, middle, along, upper, span);
        else fillRows(row, stride, width, top, middle, upper, along, span);
    }
    if (middle < bottom) {
        EdgeWalk lower(b, c, middle);
        row = pixels + static_cast<size_t>(middle) * stride;
        if (middleOnRight) fillRows(row, stride, width, middle, bottom, along, lower, span);
        else fillRows(row, stride, width, middle, bottom, lower, along, span);
    }
}
}  // namespace

void PixelTarget::fillTriangle(Vector2 a, Vector2 b, Vector2 c, uint32_t argb, bool blend) {
    if (!*this) return;
    if (!std::isfinite(a.x + a.y + b.x + b.y + c.x + c.y)) return;
    uint32_t alpha = argb >> 24;
    if (blend && alpha == 0) return;
    if (alpha == 255) blend = false;
    if (a.y > b.y) std::swap(a, b);
    if (b.y > c.y) std::swap(b, c);
    if (a.y > b.y) std::swap(a, b);
    if (blend) fillSorted(pixels_, stride_, width_, height_, a, b, c, Blended(argb));
    else fillSorted(pixels_, stride_, width_, height_, a, b, c, Opaque(argb));
}
