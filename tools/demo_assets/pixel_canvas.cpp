/*
 * Paints shapes pixel by pixel into a clipped window of a surface. Fill, Ellipse, Line and Speckle
 * all go through Dot, which blends, while Set overwrites a pixel together with its alpha.
 */
#include "tools/demo_assets/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

PixelRGBA Shade(PixelRGBA color, int percent) {
    auto scale = [percent](uint8_t channel) {
        // Worked out in int and then clamped: 200 at 120 percent gives 240, and 250 would give 300
        // and stays at 255.
        return static_cast<uint8_t>(std::clamp(channel * percent / 100, 0, 255));
    };
    return PixelRGBA{scale(color.red), scale(color.green), scale(color.blue), color.alpha};
}

int Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps on overflow by definition, which also covers negative coordinates.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 255u);
}

void PixelCanvas::Dot(int x, int y, PixelRGBA color) {
    if (Inside(x, y)) surface_->SetPixel(x0_ + x, y0_ + y, color);
}

void PixelCanvas::Set(int x, int y, PixelRGBA color) {
    if (Inside(x, y)) surface_->GetPixels()[(y0_ + y) * surface_->GetWidth() + x0_ + x] = color;
}

PixelRGBA PixelCanvas::Get(int x, int y) const {
    if (!Inside(x, y)) return PixelRGBA{0, 0, 0, 0};
    return surface_->GetPixel(x0_ + x, y0_ + y);
}

void PixelCanvas::Fill(int x, int y, int w, int h, PixelRGBA color) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) Dot(px, py, color);
}

void PixelCanvas::Ellipse(double cx, double cy, double rx, double ry, PixelRGBA color) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            // Adding 0.5 tests the centre of the pixel.
            double dx = (x + 0.5 - cx) / rx;
            double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Dot(x, y, color);
        }
    }
}

void PixelCanvas::Line(int x1, int y1, int x2, int y2, PixelRGBA color) {
    // One step per pixel of the longer axis leaves no gaps; equal end points give a single dot.
    int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i) {
        double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
        Dot(static_cast<int>(std::lround(x1 + (x2 - x1) * t)), static_cast<int>(std::lround(y1 + (y2 - y1) * t)),
            color);
    }
}

void PixelCanvas::Speckle(PixelRGBA color, int percent, int seed) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (Hash(x + x0_, y + y0_, seed) * 100 < percent * 256) Dot(x, y, color);
}
