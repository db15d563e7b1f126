/*
 * Paints a window skin in code: a five-pixel wooden frame around a 16 by 16 parchment tile. Only
 * the upper-left corner, the top edge and the background are computed from colours. Flipped
 * mirrors the corner three ways and the top into the bottom, and the left edge is the top with x
 * and y swapped, then mirrored into the right. kFrame[0] therefore lies outermost on each side,
 * and a change to the corner or the top edge carries over to the rest.
 */
#include <cmath>

#include "tools/demo_assets/demo_art.h"
#include "tools/demo_assets/pixel_canvas.h"

namespace {

constexpr int kBorder = 5;
// The frame's rows from the outside in: a dark edge, light and mid wood, a
// groove, and a thin line against the parchment.
const PixelRGBA kFrame[kBorder] = {Rgb(44, 28, 18), Rgb(190, 134, 78), Rgb(150, 98, 54), Rgb(104, 66, 36),
                                   Rgb(70, 44, 26)};
const PixelRGBA kParchment = Rgb(246, 234, 202);

// a and b are handed unchanged to pixel for each position; Corner ignores them.
CSurface Made(int width, int height, PixelRGBA (*pixel)(int, int, int, int), int a = 0, int b = 0) {
    CSurface surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) surface.GetPixels()[y * width + x] = pixel(x, y, a, b);
    return surface;
}

// The upper-left corner: rows bend around the inner corner point.
PixelRGBA Corner(int x, int y, int, int) {
    // Distances run from the pixel's centre to the inner corner point (5, 5). Pixel (0, 0) is
    // about 6.36 away, beyond the radius of 5, so it stays transparent and rounds the corner.
    // Pixel (4, 0) is about 4.53 away, giving depth 0, the same dark edge as row 0 of the
    // adjoining top edge.
    const double dx = kBorder - (x + 0.5), dy = kBorder - (y + 0.5);
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kBorder) return Rgb(0, 0, 0, 0);
    int depth = static_cast<int>(kBorder - distance);
    return kFrame[depth < kBorder ? depth : kBorder - 1];
}

CSurface Flipped(const CSurface& source, bool horizontal, bool vertical) {
    CSurface out(source.GetWidth(), source.GetHeight());
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            int sx = horizontal ? source.GetWidth() - 1 - x : x;
            int sy = vertical ? source.GetHeight() - 1 - y : y;
            out.GetPixels()[y * out.GetWidth() + x] = source.GetPixel(sx, sy);
        }
    return out;
}

}  // namespace

void DrawDemoWindowStyle(CWindowStyle* style) {
    using W = CWindowStyle;
    CSurface corner = Made(kBorder, kBorder, Corner);
    style->GetBitmap(W::UPPER_LEFT) = corner.Clone();
    style->GetBitmap(W::UPPER_RIGHT) = Flipped(corner, true, false);
    style->GetBitmap(W::LOWER_LEFT) = Flipped(corner, false, true);
    style->GetBitmap(W::LOWER_RIGHT) = Flipped(corner, true, true);
    // Edges are eight pixels long with a little wood grain, tiled along the sides.
    CSurface top(8, kBorder);
    for (int y = 0; y < kBorder; ++y)
        for (int x = 0; x < 8; ++x) {
            PixelRGBA c = kFrame[y];
            // Grain touches only the light and mid wood rows, so the dark edge, groove and inner
            // line run unbroken.
            if ((y == 1 || y == 2) && Hash(x, y, 7) < 60) c = Shade(c, 88);
            top.GetPixels()[y * 8 + x] = c;
        }
    style->GetBitmap(W::TOP) = top.Clone();
    style->GetBitmap(W::BOTTOM) = Flipped(top, false, true);
    CSurface left(kBorder, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kBorder; ++x) left.GetPixels()[y * kBorder + x] = top.GetPixel(y, x);
    style->GetBitmap(W::LEFT) = left.Clone();
    style->GetBitmap(W::RIGHT) = Flipped(left, true, false);
    // Parchment with faint fibres.
    CSurface background(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int h = Hash(x, y, 3);
            background.GetPixels()[y * 16 + x] = h < 24 ? Shade(kParchment, 96) : h > 244 ? Shade(kParchment, 102) : kParchment;
        }
    style->GetBitmap(W::BACKGROUND) = background.Clone();
    style->SetBackgroundMode(W::TILED);
}
