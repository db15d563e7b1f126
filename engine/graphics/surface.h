// An image held in main memory: width × height PixelRGBA, row-major, top row
// first, with the blend mode its primitives and transfers write with. The same
// record holds script surfaces, tile images, spriteset frames and font glyphs.
//
// Every primitive clips to the surface and writes through PenBlend with the
// surface's blend mode; every transfer writes through TransferBlend. Nothing
// here fails except the reshaping transforms, which report a bool.
#pragma once

#include <cstdint>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/graphics/color.h"

class CSurface {
public:
    CSurface() = default;
    // Allocates width × height pixels, copied from source or (0,0,0,0). A
    // failed allocation (or a negative size) leaves the surface invalid.
    CSurface(int width, int height, const PixelRGBA* source = nullptr);

    bool IsValid() const { return valid_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    PixelRGBA* GetPixels() { return pixels_.data(); }
    const PixelRGBA* GetPixels() const { return pixels_.data(); }
    BlendMode GetBlendMode() const { return blend_mode_; }
    void SetBlendMode(BlendMode mode) { blend_mode_ = mode; }

    // A copy with the same pixels and blend mode, made without throwing: it is
    // invalid when the pixels cannot be allocated. (The copy constructor
    // throws std::bad_alloc instead.)
    CSurface Clone() const;

    // Same width, same height and identical pixel bytes.
    bool operator==(const CSurface& other) const;
    bool operator!=(const CSurface& other) const { return !(*this == other); }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // --- Pixels (surface.cpp) ---
    // The stored value; the caller checks Contains first.
    PixelRGBA GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }
    // Plots through the blend mode; outside the surface nothing happens.
    void SetPixel(int x, int y, PixelRGBA color);
    // Every pixel set to color verbatim.
    void Fill(PixelRGBA color);
    // With all, every pixel's alpha becomes alpha (low 8 bits); otherwise only
    // pixels whose alpha is not 0.
    void SetAlpha(int alpha, bool all);
    void ReplaceColor(PixelRGBA old_color, PixelRGBA new_color);
    // The last match in row-major order; false when the colour is absent.
    bool FindColor(PixelRGBA color, int* x, int* y) const;
    // Each pixel of the rectangle (clipped) gets red = red_table[red] and so on.
    void ApplyLookup(int x, int y, int w, int h, const uint8_t red_table[256], const uint8_t green_table[256],
                     const uint8_t blue_table[256], const uint8_t alpha_table[256]);

    // --- Colour matrices (surface_color_fx.cpp) ---
    void ApplyColorFX(int x, int y, int w, int h, const ColorMatrix& m);
    // Four corner matrices interpolated over the rectangle (weights in 1/256).
    void ApplyColorFX4(int x, int y, int w, int h, const ColorMatrix& top_left, const ColorMatrix& top_right,
                       const ColorMatrix& bottom_left, const ColorMatrix& bottom_right);

    // --- Lines and curves (surface_lines.cpp) ---
    void PointSeries(const DriverPoint* points, int count, PixelRGBA color);
    void Line(int x1, int y1, int x2, int y2, PixelRGBA color);
    // The pixel at (x1, y1) gets color2, the one at (x2, y2) color1.
    void GradientLine(int x1, int y1, int x2, int y2, PixelRGBA color1, PixelRGBA color2);
    // type is LINE_MULTIPLE, LINE_STRIP or LINE_LOOP.
    void LineSeries(const DriverPoint* points, int count, PixelRGBA color, int type);
    // Control points 0, 1, 2 (and 3 when cubic); point 2 is the end point and
    // point 3 the control point next to it.
    void BezierCurve(const int x[4], const int y[4], double step, PixelRGBA color, bool cubic);

    // --- Rectangles, triangles, polygons (surface_shapes.cpp) ---
    // Drawn filled when h / 2 < thickness; a negative thickness counts as 1.
    void OutlinedRectangle(int x, int y, int w, int h, PixelRGBA color, int thickness);
    void Rectangle(int x, int y, int w, int h, PixelRGBA color);
    // colors: upper-left, upper-right, lower-right, lower-left.
    void GradientRectangle(int x, int y, int w, int h, const PixelRGBA colors[4]);
    void Triangle(const int x[3], const int y[3], PixelRGBA color);
    void GradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]);
    // Even-odd fill; invert fills the rest of the points' bounding box.
    void Polygon(const DriverPoint* points, int count, PixelRGBA color, bool invert);

    // --- Ellipses and circles (surface_circles.cpp) ---
    void OutlinedEllipse(int cx, int cy, int rx, int ry, PixelRGBA color);
    void FilledEllipse(int cx, int cy, int rx, int ry, PixelRGBA color);
    void OutlinedCircle(int cx, int cy, int r, PixelRGBA color, bool antialias);
    void FilledCircle(int cx, int cy, int r, PixelRGBA color, bool antialias);
    void GradientCircle(int cx, int cy, int r, PixelRGBA inner, PixelRGBA outer, bool antialias);

    // --- Flood fill (surface_flood_fill.cpp) ---
    // Fills the 4-connected region of the seed's exact value; the caller
    // checks that the seed lies inside the surface.
    void FloodFill(int x, int y, PixelRGBA color);

    // --- Transfers from another surface (surface_transfers.cpp) ---
    // The source may be this surface; it is then read as it was before.
    void BlitSurface(const CSurface& source, int x, int y);
    // An opaque white mask is the plain blit.
    void BlitMaskSurface(const CSurface& source, int x, int y, PixelRGBA mask, BlendMode mask_mode);
    // The source mapped onto the quadrilateral upper-left, upper-right,
    // lower-right, lower-left.
    void TransformBlitSurface(const CSurface& source, const int x[4], const int y[4]);
    void TransformBlitMaskSurface(const CSurface& source, const int x[4], const int y[4], PixelRGBA mask,
                                  BlendMode mask_mode);
    // Turned about the centre of the source-sized rectangle at (x, y); angle 0
    // is the plain (masked) blit.
    void RotateBlitSurface(const CSurface& source, int x, int y, double angle);
    void RotateBlitMaskSurface(const CSurface& source, int x, int y, double angle, PixelRGBA mask,
                               BlendMode mask_mode);
    void ZoomBlitSurface(const CSurface& source, int x, int y, double factor);
    void ZoomBlitMaskSurface(const CSurface& source, int x, int y, double factor, PixelRGBA mask,
                             BlendMode mask_mode);

    // --- Reshaping (surface_transforms.cpp) ---
    void FlipHorizontally();
    void FlipVertically();
    // Crops or extends with opaque black. Sizes below 1 change nothing. False
    // (and nothing changed) when the pixels cannot be allocated.
    bool Resize(int width, int height);
    // Nearest-neighbour scale; sizes below 1 change nothing.
    bool Rescale(int width, int height);
    // Turned about the centre; grow makes the surface fit the turned corners.
    // False (and nothing changed) for a NaN or infinite angle or when the
    // pixels cannot be allocated.
    bool Rotate(double angle, bool grow);
    // A copy of the rectangle (blend mode BLEND); parts outside this surface
    // are transparent black.
    CSurface CloneSection(int x, int y, int w, int h) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    PixelRGBA* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const PixelRGBA* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    void Plot(int64_t x, int64_t y, PixelRGBA color) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) PenBlend(pixels_[Index(int(x), int(y))], color, blend_mode_);
    }
    // Writes color over columns x1..x2 of row y, both inclusive, clipped.
    void PlotSpan(int64_t x1, int64_t x2, int64_t y, PixelRGBA color);
    // Columns x1..x2 of rows y1..y2, all inclusive, clipped.
    void PlotBlock(int64_t x1, int64_t x2, int64_t y1, int64_t y2, PixelRGBA color);
    // True when the box [min_x, max_x] × [min_y, max_y] lies wholly on one
    // outer side of the surface.
    bool OutsideBounds(int64_t min_x, int64_t max_x, int64_t min_y, int64_t max_y) const {
        return max_x < 0 || min_x > width_ - 1 || max_y < 0 || min_y > height_ - 1;
    }
    // Writes every pixel of the filled circle once, in colour color_at(u, v)
    // of its offsets from the centre (surface_circles.cpp).
    template <class ColorFn>
    void FillCircle(int cx, int cy, int r, ColorFn color_at);
    // Adopts new pixels of the given size; the blend mode stays.
    void Adopt(int width, int height, std::vector<PixelRGBA>&& pixels);

    // Maps source onto the quadrilateral; write_row(dest, texels, count)
    // writes each row's gathered texels.
    template <class RowWriter>
    void QuadTransfer(const CSurface& source, const int x[4], const int y[4], RowWriter write_row);

    int width_ = 0;
    int height_ = 0;
    bool valid_ = true;
    std::vector<PixelRGBA> pixels_;
    BlendMode blend_mode_ = BLEND;
};

// Corners (upper-left, upper-right, lower-right, lower-left) of the w × h
// rectangle at (x, y) turned by angle radians about its centre.
void RotationCorners(int x, int y, int w, int h, double angle, int cx[4], int cy[4]);
// Corners of the w × h rectangle at (x, y) scaled by factor from (x, y).
void ZoomCorners(int x, int y, int w, int h, double factor, int cx[4], int cy[4]);

// The line-series type actually drawn: clamped into LINE_MULTIPLE..LINE_LOOP,
// and a loop of fewer than three points drawn as LINE_MULTIPLE.
int NarrowLineSeriesType(int type, int count);

// Sets pixels to width × height copies of value; false instead of throwing
// when memory runs out or the count does not fit a signed 32-bit int.
bool AllocatePixels(std::vector<PixelRGBA>& pixels, int64_t width, int64_t height, PixelRGBA value);
