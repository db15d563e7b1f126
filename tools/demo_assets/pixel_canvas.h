// A small drawing surface for procedural pixel art: shapes blended onto a
// CSurface, and a repeatable hash for texture noise, so that every build
// draws the same pictures.
#pragma once

#include <cstdint>

#include "engine/graphics/surface.h"

constexpr PixelRGBA Rgb(int r, int g, int b, int a = 255) {
    return PixelRGBA{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// Each channel scaled by percent (100: unchanged), alpha kept.
PixelRGBA Shade(PixelRGBA color, int percent);

// A repeatable value 0..255 for (x, y) and a seed.
int Hash(int x, int y, int seed);

// Draws into a window (x0, y0, w, h) of a surface: coordinates are relative
// to the window and nothing lands outside it.
class PixelCanvas {
public:
    PixelCanvas(CSurface* surface, int x0, int y0, int w, int h) : surface_(surface), x0_(x0), y0_(y0), w_(w), h_(h) {}
    // The 16 x 16 tile at (x, y) of another canvas.
    PixelCanvas(const PixelCanvas& outer, int x, int y)
        : surface_(outer.surface_), x0_(outer.x0_ + x), y0_(outer.y0_ + y), w_(16), h_(16) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Blended with the colour's alpha.
    void Dot(int x, int y, PixelRGBA color);
    // Replaces the pixel.
    void Set(int x, int y, PixelRGBA color);
    void Fill(int x, int y, int w, int h, PixelRGBA color);
    void FillAll(PixelRGBA color) { Fill(0, 0, w_, h_, color); }
    // Filled ellipse with its centre at (cx, cy) (half pixels allowed).
    void Ellipse(double cx, double cy, double rx, double ry, PixelRGBA color);
    void Line(int x1, int y1, int x2, int y2, PixelRGBA color);
    // Speckles: each pixel gets color with a chance of percent in 100.
    void Speckle(PixelRGBA color, int percent, int seed);
    PixelRGBA Get(int x, int y) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    CSurface* surface_;
    int x0_, y0_, w_, h_;
};
