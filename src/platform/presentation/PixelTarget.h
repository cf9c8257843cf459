// An ARGB8888 picture filled directly, one scanline span at a time: the
// fast path for untextured triangles (line strips), which SDL's software
// renderer fills by testing every pixel of a triangle's bounding box and,
// when blending, through a temporary surface per triangle.
//
// A pixel belongs to a triangle when its centre lies inside; centres on a
// left or top edge count, on a right or bottom edge they do not, so
// triangles sharing an edge cover each pixel along it exactly once.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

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

    // One colour, 0xAARRGGBB. Without `blend` the colour is written as it
    // is; with it, mixed over what is there by its alpha (SDL's blend mode).
    void fillTriangle(Vector2 a, Vector2 b, Vector2 c, uint32_t argb, bool blend);

private:
    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};
