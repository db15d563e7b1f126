// Image blits: a textured triangle fan whose colours come from the white
// colour buffer or the mask, blended by the blit's mode.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "drivers/common/image_corners.h"
#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

enum {
    MODE_BLEND = 0,
    MODE_REPLACE = 1,
    MODE_RGB_ONLY = 2,
    MODE_ALPHA_ONLY = 3,
    MODE_ADD = 4,
    MODE_SUBTRACT = 5,
    MODE_MULTIPLY = 6,
    MODE_AVERAGE = 7,
    MODE_INVERT = 8,
};

constexpr PixelRGBA kWhite = {255, 255, 255, 255};

void BlendFuncSeparate(GLenum src_rgb, GLenum dst_rgb, GLenum src_alpha, GLenum dst_alpha) {
    if (gl.BlendFuncSeparate) gl.BlendFuncSeparate(src_rgb, dst_rgb, src_alpha, dst_alpha);
}

void Equation(GLenum mode) {
    if (gl.BlendEquation) gl.BlendEquation(mode);
}

}  // namespace

void SetBlendMode(int mode) {
    switch (mode) {
        case MODE_REPLACE: glDisable(GL_BLEND); break;
        case MODE_RGB_ONLY: BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); break;
        case MODE_ALPHA_ONLY: BlendFuncSeparate(GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case MODE_ADD: glBlendFunc(GL_ONE, GL_ONE); break;
        case MODE_SUBTRACT:
            Equation(GL_FUNC_REVERSE_SUBTRACT);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case MODE_MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case MODE_INVERT: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
        default: break;  // BLEND and unknown modes: source-over
    }
}

void RestoreBlendMode(int mode) {
    switch (mode) {
        case MODE_REPLACE: glEnable(GL_BLEND); break;
        case MODE_SUBTRACT:
            Equation(GL_FUNC_ADD);
            [[fallthrough]];
        case MODE_RGB_ONLY:
        case MODE_ALPHA_ONLY:
            BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case MODE_ADD:
        case MODE_MULTIPLY:
        case MODE_INVERT: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        default: break;
    }
}

namespace {

// The image lies wholly outside the visible part of the clipping rectangle.
// What is not culled then starts near the screen, so its corners fit an int.
bool Culled(int x, int y, int width, int height) {
    const VisibleArea a = GetVisibleArea();
    return a.left >= a.right || a.top >= a.bottom || int64_t{x} + width < a.left || int64_t{y} + height < a.top ||
           x > a.right || y > a.bottom;
}

// The texture on the quadrilateral, the corners' texture coordinates given
// in the corner order of blits, every colour the mask or white: the two
// triangles of the fan (0, 1, 2, 3) that blits were drawn as.
void DrawTexturedFan(GLuint texture, const float coords[8], const int x[4], const int y[4], int mode,
                     const PixelRGBA* mask) {
    if (!g_state.context) return;
    const PixelRGBA color = mask ? *mask : kWhite;
    BatchVertex corners[4];
    for (int c = 0; c < 4; ++c) {
        corners[c] = BatchVertex{float(x[c]), float(y[c]), coords[2 * c], coords[2 * c + 1], color};
    }
    if (AnyFar(corners, 4)) {
        AppendCutTriangle(texture, mode, corners[0], corners[1], corners[2]);
        AppendCutTriangle(texture, mode, corners[0], corners[2], corners[3]);
        return;
    }
    BatchVertex* out = AppendVertices(GL_TRIANGLES, texture, mode, 6);
    for (int t = 0; t < 2; ++t) {
        int fan[3];
        FanTriangle(t, fan);
        for (int c : fan) *out++ = corners[c];
    }
}

uint8_t Saturate(int value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); }

void DrawImage(VxImage* image, const int x[4], const int y[4], int mode, const PixelRGBA* mask, bool transformed);

// ADD and SUBTRACT masks offset every channel of the image, so it is drawn
// from a temporary copy with the mask applied.
void DrawOffsetByMask(VxImage* image, const int x[4], const int y[4], int mode, PixelRGBA mask, int sign,
                      bool transformed) {
    std::vector<PixelRGBA> pixels;
    if (!ReadImagePixels(image, &pixels)) return;
    for (PixelRGBA& p : pixels) {
        p = PixelRGBA{Saturate(p.red + sign * mask.red), Saturate(p.green + sign * mask.green),
                      Saturate(p.blue + sign * mask.blue), Saturate(p.alpha + sign * mask.alpha)};
    }
    VxImage* offset = NewPaddedImage(image->width, image->height, pixels.data());
    if (!offset) return;
    DrawImage(offset, x, y, mode, nullptr, transformed);
    FreeImage(offset);
}

// AVERAGE: each channel is (image >> 1) + (screen >> 1), drawn with REPLACE.
void AverageBlit(VxImage* image, int x, int y, PixelRGBA mask) {
    std::vector<PixelRGBA> pixels;
    std::vector<PixelRGBA> screen;
    if (!ReadImagePixels(image, &pixels)) return;
    try {
        screen.assign(pixels.size(), PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        return;
    }
    // Only the part on the screen can be read; the rest counts as 0.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = static_cast<int>(std::min<int64_t>(int64_t{x} + image->width, g_state.screen_width));
    const int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + image->height, g_state.screen_height));
    if (left < right && top < bottom) {
        std::vector<PixelRGBA> part(static_cast<size_t>(right - left) * (bottom - top));
        ReadScreen(left, top, right - left, bottom - top, part.data(), static_cast<size_t>(right - left));
        for (int row = top; row < bottom; ++row) {
            std::copy(part.begin() + static_cast<size_t>(row - top) * (right - left),
                      part.begin() + static_cast<size_t>(row - top + 1) * (right - left),
                      screen.begin() + static_cast<size_t>(row - y) * image->width + (left - x));
        }
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        const PixelRGBA a = pixels[i];
        const PixelRGBA b = screen[i];
        pixels[i] = PixelRGBA{static_cast<uint8_t>((a.red >> 1) + (b.red >> 1)),
                              static_cast<uint8_t>((a.green >> 1) + (b.green >> 1)),
                              static_cast<uint8_t>((a.blue >> 1) + (b.blue >> 1)),
                              static_cast<uint8_t>((a.alpha >> 1) + (b.alpha >> 1))};
    }
    VxImage* average = NewPaddedImage(image->width, image->height, pixels.data());
    if (!average) return;
    BlitImageMask(average, x, y, MODE_REPLACE, mask, MODE_MULTIPLY);
    FreeImage(average);
}

// Whether some pixel of the quadrilateral may cover more than one texel, so
// that the rasteriser would sample the smaller texture levels. Each triangle
// of the fan maps the screen to the texture affinely; its texels per window
// pixel along x and along y, summed over both texture axes (never less than
// the rasteriser's own measure), must not pass 1 by more than a level weight
// too small to change a pixel.
bool MayShrink(const VxImage* image, const int x[4], const int y[4]) {
    const double scale = g_state.scale;
    for (int t = 0; t < 2; ++t) {
        int c[3];
        FanTriangle(t, c);
        // Differences of script corners may pass the int range.
        const double dx1 = double(x[c[1]]) - x[c[0]], dy1 = double(y[c[1]]) - y[c[0]];
        const double dx2 = double(x[c[2]]) - x[c[0]], dy2 = double(y[c[2]]) - y[c[0]];
        const double det = dx1 * dy2 - dx2 * dy1;
        if (det == 0) continue;  // covers no pixel
        double du[3], dv[3];
        for (int k = 0; k < 3; ++k) {
            du[k] = image->coords[2 * c[k]] * image->texture_width;
            dv[k] = image->coords[2 * c[k] + 1] * image->texture_height;
        }
        const double du1 = du[1] - du[0], du2 = du[2] - du[0];
        const double dv1 = dv[1] - dv[0], dv2 = dv[2] - dv[0];
        const double du_dx = (du1 * dy2 - du2 * dy1) / det, du_dy = (du2 * dx1 - du1 * dx2) / det;
        const double dv_dx = (dv1 * dy2 - dv2 * dy1) / det, dv_dy = (dv2 * dx1 - dv1 * dx2) / det;
        const double rho = std::max(std::fabs(du_dx) + std::fabs(dv_dx), std::fabs(du_dy) + std::fabs(dv_dy)) / scale;
        if (rho > 1.0001) return true;
    }
    return false;
}

// A transformed blit that may shrink the image samples its smaller levels.
void DrawImage(VxImage* image, const int x[4], const int y[4], int mode, const PixelRGBA* mask, bool transformed) {
    if (transformed && MayShrink(image, x, y)) EnsureMipmaps(image);
    DrawTexturedFan(image->texture, image->coords, x, y, mode, mask);
}

void DrawMasked(VxImage* image, const int x[4], const int y[4], int mode, PixelRGBA mask, int mask_mode,
                bool transformed) {
    if (mask_mode == MODE_ADD || mask_mode == MODE_SUBTRACT) {
        DrawOffsetByMask(image, x, y, mode, mask, mask_mode == MODE_ADD ? 1 : -1, transformed);
    } else {
        DrawImage(image, x, y, mode, &mask, transformed);
    }
}

// Draws caller-owned pixels from a temporary texture without border column.
void DrawDirect(const int x[4], const int y[4], int width, int height, const PixelRGBA* pixels) {
    if (!pixels || width <= 0 || height <= 0 || !g_state.context || !TextureFits(width, height)) return;
    static const float kFullCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    BindTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    DrawTexturedFan(texture, kFullCoords, x, y, MODE_BLEND, nullptr);
    FlushBatch();
    BindTexture(g_state.white_texture);
    glDeleteTextures(1, &texture);
}

}  // namespace

void BindTexture(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    g_state.bound_texture = texture;
}

}  // namespace vxgl

using namespace vxgl;

void BlitImage(DriverImage handle, int x, int y, int blend_mode) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image || !g_state.context || Culled(x, y, image->width, image->height)) return;
    if (blend_mode == MODE_AVERAGE) {
        AverageBlit(image, x, y, kWhite);
        return;
    }
    int cx[4], cy[4];
    BlitCorners(x, y, image->width, image->height, cx, cy);
    // Blending an opaque texel returns it unchanged; without blending the
    // rasteriser need not read the screen back. Filtered texels at the edges
    // mix with the padding, so only nearest sampling may skip it.
    if (blend_mode == MODE_BLEND && image->opaque && !g_state.config.linear_filter) blend_mode = MODE_REPLACE;
    DrawImage(image, cx, cy, blend_mode, nullptr, false);
}

void BlitImageMask(DriverImage handle, int x, int y, int blend_mode, PixelRGBA mask, int mask_blend_mode) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image || !g_state.context || Culled(x, y, image->width, image->height)) return;
    if (blend_mode == MODE_AVERAGE) {
        AverageBlit(image, x, y, mask);
        return;
    }
    int cx[4], cy[4];
    BlitCorners(x, y, image->width, image->height, cx, cy);
    DrawMasked(image, cx, cy, blend_mode, mask, mask_blend_mode, false);
}

void TransformBlitImage(DriverImage handle, const int x[4], const int y[4], int blend_mode) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image || !g_state.context) return;
    DrawImage(image, x, y, blend_mode, nullptr, true);
}

void TransformBlitImageMask(DriverImage handle, const int x[4], const int y[4], int blend_mode, PixelRGBA mask,
                            int mask_blend_mode) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image || !g_state.context) return;
    DrawMasked(image, x, y, blend_mode, mask, mask_blend_mode, true);
}

void DirectBlit(int x, int y, int width, int height, const PixelRGBA* pixels) {
    if (Culled(x, y, width, height)) return;
    int cx[4], cy[4];
    BlitCorners(x, y, width, height, cx, cy);
    DrawDirect(cx, cy, width, height, pixels);
}

void DirectTransformBlit(const int x[4], const int y[4], int width, int height, const PixelRGBA* pixels) {
    DrawDirect(x, y, width, height, pixels);
}

// Each region is the fan an unscaled masked blit of it would be, with the
// texture coordinates of the region's texels; they join one batch. Linear
// filtering would blend a region's edge with its neighbours: then the caller
// draws the regions from images of their own. As in BlitImage, an opaque
// image in an opaque colour is drawn without blending, which would return
// its texels unchanged.
bool BlitImageRegions(DriverImage handle, const ImageRegion* regions, int count, PixelRGBA mask) {
    auto* image = static_cast<VxImage*>(handle);
    if (g_state.config.linear_filter || !image || !g_state.context) return false;
    if (!regions || count <= 0) return true;
    const int mode = image->opaque && mask.alpha == 255 ? MODE_REPLACE : MODE_BLEND;
    const float tw = static_cast<float>(image->texture_width);
    const float th = static_cast<float>(image->texture_height);
    for (int i = 0; i < count; ++i) {
        const ImageRegion& r = regions[i];
        if (!RegionInside(r, image->width, image->height) || Culled(r.x, r.y, r.width, r.height)) continue;
        int x[4], y[4];
        BlitCorners(r.x, r.y, r.width, r.height, x, y);
        const float left = static_cast<float>(image->first_column + r.source_x) / tw;
        const float right = left + static_cast<float>(r.width) / tw;
        const float top = static_cast<float>(r.source_y) / th;
        const float bottom = top + static_cast<float>(r.height) / th;
        const float coords[8] = {left, top, right, top, right, bottom, left, bottom};
        DrawTexturedFan(image->texture, coords, x, y, mode, &mask);
    }
    return true;
}

// Each region as a transformed masked blit of it would be drawn: the fan of
// the rectangle's corners with the texture coordinates of the region's
// texels. Such a blit of a rectangle smaller than the region samples the
// image's smaller levels, which a region's neighbours would enter.
bool BlitImageRegionsScaled(DriverImage handle, const ImageRegion* regions, int count, int width, int height,
                            PixelRGBA mask) {
    auto* image = static_cast<VxImage*>(handle);
    if (g_state.config.linear_filter || !image || !g_state.context) return false;
    if (!regions || count <= 0) return true;
    if (!NoneShrinks(regions, count, width, height)) return false;
    const int mode = image->opaque && mask.alpha == 255 ? MODE_REPLACE : MODE_BLEND;
    const float tw = static_cast<float>(image->texture_width);
    const float th = static_cast<float>(image->texture_height);
    for (int i = 0; i < count; ++i) {
        const ImageRegion& r = regions[i];
        if (!RegionInside(r, image->width, image->height)) continue;
        int x[4], y[4];
        BlitCorners(r.x, r.y, width, height, x, y);
        const float left = static_cast<float>(image->first_column + r.source_x) / tw;
        const float right = static_cast<float>(image->first_column + r.source_x + r.width) / tw;
        const float top = static_cast<float>(r.source_y) / th;
        const float bottom = static_cast<float>(r.source_y + r.height) / th;
        const float coords[8] = {left, top, right, top, right, bottom, left, bottom};
        DrawTexturedFan(image->texture, coords, x, y, mode, &mask);
    }
    return true;
}
