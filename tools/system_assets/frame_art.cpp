#include "tools/system_assets/frame_art.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kBorder = 4;
// The frame's layers from the outside in.
constexpr PixelRGBA kLayers[kBorder] = {
    {16, 16, 40, 255}, {224, 224, 240, 255}, {136, 144, 192, 255}, {16, 16, 40, 255}};
constexpr PixelRGBA kTransparent = {0, 0, 0, 0};
constexpr PixelRGBA kArrowFill = {255, 255, 255, 255};
constexpr PixelRGBA kArrowOutline = {16, 16, 40, 255};

// The layer of a border pixel; depth 0 is the outermost row or column.
PixelRGBA Layer(int depth) { return kLayers[depth]; }

// Upper-left corner: pixels by their distance from the inner corner point,
// so that the layers bend round it; beyond the border nothing.
PixelRGBA CornerPixel(int x, int y) {
    const double dx = kBorder - (x + 0.5);
    const double dy = kBorder - (y + 0.5);
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kBorder) return kTransparent;
    const int depth = static_cast<int>(kBorder - distance);
    return Layer(depth < kBorder ? depth : kBorder - 1);
}

CSurface Made(int width, int height, const std::function<PixelRGBA(int, int)>& pixel) {
    CSurface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) surface.GetPixels()[y * width + x] = pixel(x, y);
    }
    return surface;
}

// A filled shape with a one-pixel outline where it meets the outside.
CSurface Outlined(int width, int height, const std::function<bool(int, int)>& inside) {
    auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && inside(x, y); };
    return Made(width, height, [&](int x, int y) {
        if (!filled(x, y)) return kTransparent;
        const bool edge = !filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1);
        return edge ? kArrowOutline : kArrowFill;
    });
}

}  // namespace

void DrawSystemWindowStyle(CWindowStyle* style) {
    using W = CWindowStyle;
    const int b = kBorder;
    style->GetBitmap(W::UPPER_LEFT) = Made(b, b, [](int x, int y) { return CornerPixel(x, y); });
    style->GetBitmap(W::UPPER_RIGHT) = Made(b, b, [b](int x, int y) { return CornerPixel(b - 1 - x, y); });
    style->GetBitmap(W::LOWER_RIGHT) = Made(b, b, [b](int x, int y) { return CornerPixel(b - 1 - x, b - 1 - y); });
    style->GetBitmap(W::LOWER_LEFT) = Made(b, b, [b](int x, int y) { return CornerPixel(x, b - 1 - y); });
    // Edges are one pixel along the side, tiled by the window.
    style->GetBitmap(W::TOP) = Made(1, b, [](int, int y) { return Layer(y); });
    style->GetBitmap(W::BOTTOM) = Made(1, b, [b](int, int y) { return Layer(b - 1 - y); });
    style->GetBitmap(W::LEFT) = Made(b, 1, [](int x, int) { return Layer(x); });
    style->GetBitmap(W::RIGHT) = Made(b, 1, [b](int x, int) { return Layer(b - 1 - x); });
    style->GetBitmap(W::BACKGROUND) = Made(1, 1, [](int, int) { return PixelRGBA{20, 30, 88, 232}; });

    style->SetBackgroundMode(W::GRADIENT);
    style->SetGradientColor(W::GRADIENT_UPPER_LEFT, PixelRGBA{32, 48, 128, 232});
    style->SetGradientColor(W::GRADIENT_UPPER_RIGHT, PixelRGBA{32, 48, 128, 232});
    style->SetGradientColor(W::GRADIENT_LOWER_RIGHT, PixelRGBA{8, 12, 48, 232});
    style->SetGradientColor(W::GRADIENT_LOWER_LEFT, PixelRGBA{8, 12, 48, 232});
}

CSurface DrawArrow() {
    return Outlined(7, 13, [](int x, int y) { return x <= 6 - std::abs(y - 6); });
}

CSurface DrawUpArrow() {
    return Outlined(13, 7, [](int x, int y) { return std::abs(x - 6) <= y; });
}

CSurface DrawDownArrow() {
    return Outlined(13, 7, [](int x, int y) { return std::abs(x - 6) <= 6 - y; });
}
