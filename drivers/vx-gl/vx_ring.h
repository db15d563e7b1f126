// The vertex ring of a circle or ellipse and the parts of it that are drawn.
#pragma once

#include <cstdint>

#include "drivers/common/video_driver.h"

namespace vxgl {

// n vertices around (cx, cy): vertex i is (trunc(cx + 0.5 + rx cos(i a)),
// trunc(cy + 0.5 + ry sin(i a))) with a = 2π / (n − 2), all in float, so the
// last two vertices pass the starting angle again. Any one vertex is
// computed alone, so any part of the ring comes out as the whole ring has it.
struct Ring {
    Ring(int cx, int cy, int rx, int ry, int64_t n);
    float Angle(int64_t i) const { return static_cast<float>(i) * step; }
    void At(int64_t i, float* x, float* y) const;

    int cx, cy, rx, ry;
    int64_t n;
    float step;
};

// The closed outline: segments i → i + 1 and n − 1 → 0, on pixel centres.
void AppendRingOutline(const Ring& ring, PixelRGBA color);
// The filled polygon as a fan from vertex 0.
void AppendRingFill(const Ring& ring, PixelRGBA color);
// A fan from the centre (cx, cy) in centre_color over the ring in edge_color.
void AppendRingGradient(const Ring& ring, PixelRGBA centre_color, PixelRGBA edge_color);

}  // namespace vxgl
