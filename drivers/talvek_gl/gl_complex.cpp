// Rectangles with a circle cut out or a sector of the circle filled: every
// pixel of the rectangle is tested against the circle.
#include <cmath>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// The rectangle rows y … y + h − 1 and columns x … x + w − 1, cut to the
// clipping rectangle; pixel(px, py, d2) is called for each, d2 being the
// squared distance from the circle's centre.
template <typename Pixel>
void ForEachPixel(int x, int y, int w, int h, int cx, int cy, Pixel pixel) {
    PixelBox box = {x, y, int64_t{x} + w - 1, int64_t{y} + h - 1};
    if (!ClipBox(&box)) return;
    BeginShape(GL_POINTS);
    for (int64_t py = box.top; py <= box.bottom; ++py) {
        for (int64_t px = box.left; px <= box.right; ++px) {
            const int64_t dx = px - cx;
            const int64_t dy = py - cy;
            pixel(px, py, dx * dx + dy * dy);
        }
    }
    glEnd();
}

void Point(int64_t x, int64_t y, PixelRGBA color) {
    SetColor(color);
    glVertex2i(static_cast<int>(x), static_cast<int>(y));
}

// Whether the pixel lies in the sector of half-width frac_size around angle
// (frac_size 0 meaning the whole circle).
bool InSector(int64_t px, int64_t py, int cx, int cy, float angle, float frac_size) {
    if (frac_size == 0) return true;
    float a = std::atan2(static_cast<float>(py - cy), static_cast<float>(px - cx));
    if (a < 0) a += kTwoPi;
    const float u = std::fabs(angle - a);
    const float v = u >= kPi ? kTwoPi - u : u;
    return v <= frac_size;
}

float SectorSize(float frac_size) { return frac_size < 0 || frac_size >= kPi ? 0.0f : frac_size; }

}  // namespace

void DrawOutlinedComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                         PixelRGBA color, int antialias) {
    if (color.alpha == 0) return;
    const int64_t r2 = int64_t{radius} * radius;
    ForEachPixel(rect_x, rect_y, rect_w, rect_h, circle_x, circle_y, [&](int64_t px, int64_t py, int64_t d2) {
        if (d2 >= r2) {
            Point(px, py, color);
        } else if (antialias) {
            const float diff = radius - std::sqrt(static_cast<float>(d2));
            if (diff < 1) {
                PixelRGBA shade = color;
                shade.alpha = static_cast<uint8_t>(static_cast<int>(color.alpha * (1 - diff)));
                Point(px, py, shade);
            }
        }
    });
}

void DrawFilledComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                       float angle, float frac_size, int fill_empty, const PixelRGBA colors[2]) {
    const PixelRGBA outside = colors[0];
    const PixelRGBA sector = colors[1];
    const int64_t r2 = int64_t{radius} * radius;
    frac_size = SectorSize(frac_size);
    ForEachPixel(rect_x, rect_y, rect_w, rect_h, circle_x, circle_y, [&](int64_t px, int64_t py, int64_t d2) {
        if (d2 >= r2) {
            Point(px, py, outside);
        } else if (InSector(px, py, circle_x, circle_y, angle, frac_size)) {
            Point(px, py, sector);
        } else if (fill_empty) {
            Point(px, py, outside);
        }
    });
}

// The sector is shaded from colors[1] at the centre to colors[2] at the edge.
void DrawGradientComplex(int rect_x, int rect_y, int rect_w, int rect_h, int circle_x, int circle_y, int radius,
                         float angle, float frac_size, int fill_empty, const PixelRGBA colors[3]) {
    const PixelRGBA outside = colors[0];
    const PixelRGBA centre = colors[1];
    const PixelRGBA edge = colors[2];
    const int64_t r2 = int64_t{radius} * radius;
    frac_size = SectorSize(frac_size);
    auto channel = [](uint8_t c1, uint8_t c2, float w) { return static_cast<uint8_t>(static_cast<int>(c2 - (c2 - c1) * w)); };
    ForEachPixel(rect_x, rect_y, rect_w, rect_h, circle_x, circle_y, [&](int64_t px, int64_t py, int64_t d2) {
        if (d2 >= r2) {
            Point(px, py, outside);
        } else if (InSector(px, py, circle_x, circle_y, angle, frac_size)) {
            const float w = std::sin((1 - std::sqrt(static_cast<float>(d2)) / radius) * kHalfPi);
            Point(px, py, PixelRGBA{channel(centre.red, edge.red, w), channel(centre.green, edge.green, w),
                                    channel(centre.blue, edge.blue, w), channel(centre.alpha, edge.alpha, w)});
        } else if (fill_empty) {
            Point(px, py, outside);
        }
    });
}
