// Image blits: a textured quad, blended by the blit's mode and tinted or
// offset by a mask colour.
#include <algorithm>
#include <new>
#include <vector>

#include "drivers/common/image_corners.h"
#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {

void DrawTexturedQuad(const TextureImage* image, const int x[4], const int y[4], PixelRGBA color) {
    UseBlending();
    UseTextureColor(color);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    SetColor(color);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(x[0], y[0]);
    glTexCoord2f(image->tex_u, 0.0f);
    glVertex2i(x[1], y[1]);
    glTexCoord2f(image->tex_u, image->tex_v);
    glVertex2i(x[2], y[2]);
    glTexCoord2f(0.0f, image->tex_v);
    glVertex2i(x[3], y[3]);
    glEnd();
}

namespace {

constexpr PixelRGBA kWhite = {255, 255, 255, 255};
enum { MASK_ADD = 4, MASK_SUBTRACT = 5, MASK_MULTIPLY = 6 };

// Where a blit goes: the image's own rectangle at (x, y), or the caller's
// quadrilateral.
struct Placement {
    int x = 0;
    int y = 0;
    const int* corner_x = nullptr;
    const int* corner_y = nullptr;
};

// An unscaled blit is drawn as its visible part (see CutToVisible) with the
// texture coordinates of the cut edges, so that every pixel samples the texel
// it sampled before. With smoothing or a reduced texture the texels are not
// sampled one to one, and the whole quad is drawn as it is.
void DrawTexturedRectangle(const TextureImage* image, int x, int y, PixelRGBA color) {
    ScreenQuad quad;
    if (!CutToVisible(x, y, image->width, image->height, &quad)) return;
    if (g_state.filter != GL_NEAREST || image->reduced) {
        int cx[4], cy[4];
        BlitCorners(x, y, image->width, image->height, cx, cy);
        DrawTexturedQuad(image, cx, cy, color);
        return;
    }
    const double left = x + 0.375;
    const double top = y + 0.375;
    const float u0 = static_cast<float>((quad.left - left) * image->tex_u / image->width);
    const float u1 = static_cast<float>((quad.right - left) * image->tex_u / image->width);
    const float v0 = static_cast<float>((quad.top - top) * image->tex_v / image->height);
    const float v1 = static_cast<float>((quad.bottom - top) * image->tex_v / image->height);
    UseBlendingFor(image, color);
    UseTextureColor(color);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    SetColor(color);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    QuadVertex(quad.left, quad.top);
    glTexCoord2f(u1, v0);
    QuadVertex(quad.right, quad.top);
    glTexCoord2f(u1, v1);
    QuadVertex(quad.right, quad.bottom);
    glTexCoord2f(u0, v1);
    QuadVertex(quad.left, quad.bottom);
    glEnd();
}

void Draw(const TextureImage* image, const Placement& at, PixelRGBA color) {
    if (at.corner_x) {
        DrawTexturedQuad(image, at.corner_x, at.corner_y, color);
    } else {
        DrawTexturedRectangle(image, at.x, at.y, color);
    }
}

// An unscaled blit wholly outside the visible box draws nothing; the rest may.
bool MayShow(const TextureImage* image, const Placement& at) {
    ScreenQuad quad;
    return at.corner_x || CutToVisible(at.x, at.y, image->width, image->height, &quad);
}

// The image is drawable: it has a texture in this context and a pixel that
// is not fully transparent.
bool Drawable(TextureImage* image) { return image && EnsureTexture(image) && image->alpha_class != ALPHA_TRANSPARENT; }

void Blit(TextureImage* image, const Placement& at, int mode) {
    if (!Drawable(image) || !MayShow(image, at)) return;
    PrepareBlit(mode);
    Draw(image, at, kWhite);
}

uint8_t Saturate(int value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); }

// ADD and SUBTRACT masks offset every channel, so the image is drawn from a
// temporary copy with the mask applied.
void BlitOffsetByMask(const TextureImage* image, const Placement& at, PixelRGBA mask, int sign) {
    TextureImage* offset = AllocateImage(image->width, image->height);
    if (!offset) return;
    const size_t count = static_cast<size_t>(image->width) * image->height;
    for (size_t i = 0; i < count; ++i) {
        const PixelRGBA p = image->pixels[i];
        offset->pixels[i] = PixelRGBA{Saturate(p.red + sign * mask.red), Saturate(p.green + sign * mask.green),
                                      Saturate(p.blue + sign * mask.blue), Saturate(p.alpha + sign * mask.alpha)};
    }
    offset = FinishImage(offset);
    if (!offset) return;
    Draw(offset, at, kWhite);
    FreeImage(offset);
}

void BlitMasked(TextureImage* image, const Placement& at, int mode, PixelRGBA mask, int mask_mode) {
    if (!Drawable(image) || !MayShow(image, at)) return;
    PrepareBlit(mode);
    switch (mask_mode) {
        case MASK_MULTIPLY:
            Draw(image, at, mask);
            break;
        case MASK_ADD:
            BlitOffsetByMask(image, at, mask, 1);
            break;
        case MASK_SUBTRACT:
            BlitOffsetByMask(image, at, mask, -1);
            break;
        default:
            break;
    }
}

Placement At(int x, int y) {
    Placement at;
    at.x = x;
    at.y = y;
    return at;
}

Placement Onto(const int x[4], const int y[4]) {
    Placement at;
    at.corner_x = x;
    at.corner_y = y;
    return at;
}

// Caller pixels drawn once: a texture made straight from them (no copy is
// kept) and deleted again. A wholly transparent array changes nothing when
// blended, so it is not looked at first.
void DrawDirect(int width, int height, const PixelRGBA* pixels, const Placement& at) {
    if (!pixels || width < 0 || height < 0) return;
    TextureImage image;
    image.width = width;
    image.height = height;
    image.pixels = const_cast<PixelRGBA*>(pixels);  // only read by the upload
    image.alpha_class = ALPHA_MIXED;
    if (!MayShow(&image, at) || !UploadTexture(&image)) return;
    PrepareBlit(0);
    Draw(&image, at, kWhite);
    ReleaseTexture(&image);
}

// Regions of the image are drawn from its texels one to one: nearest
// sampling of a texture holding the image at its full size.
bool SamplesOneToOne(TextureImage* image) {
    return g_state.filter == GL_NEAREST && image && EnsureTexture(image) && !image->reduced;
}

// A run of regions draws no pixel when there are none or the image has none
// that shows.
bool DrawsNothing(const TextureImage* image, const ImageRegion* regions, int count) {
    return !regions || count <= 0 || image->alpha_class == ALPHA_TRANSPARENT;
}

// Texture coordinates per image pixel.
struct TexelStep {
    double u;
    double v;
};

// The state of a run of regions of the image in the mask colour, and the
// start of its quads.
TexelStep BeginRegions(const TextureImage* image, PixelRGBA mask) {
    PrepareBlit(0);
    UseBlendingFor(image, mask);
    UseTextureColor(mask);
    glBindTexture(GL_TEXTURE_2D, image->texture);
    SetColor(mask);
    glBegin(GL_QUADS);
    return {static_cast<double>(image->tex_u) / image->width, static_cast<double>(image->tex_v) / image->height};
}

}  // namespace
}  // namespace talvek_gl

using namespace talvek_gl;

void BlitImage(DriverImage handle, int x, int y, int blend_mode) {
    Blit(static_cast<TextureImage*>(handle), At(x, y), blend_mode);
}

void TransformBlitImage(DriverImage handle, const int x[4], const int y[4], int blend_mode) {
    Blit(static_cast<TextureImage*>(handle), Onto(x, y), blend_mode);
}

void BlitImageMask(DriverImage handle, int x, int y, int blend_mode, PixelRGBA mask, int mask_blend_mode) {
    BlitMasked(static_cast<TextureImage*>(handle), At(x, y), blend_mode, mask, mask_blend_mode);
}

void TransformBlitImageMask(DriverImage handle, const int x[4], const int y[4], int blend_mode, PixelRGBA mask,
                            int mask_blend_mode) {
    BlitMasked(static_cast<TextureImage*>(handle), Onto(x, y), blend_mode, mask, mask_blend_mode);
}

void DirectBlit(int x, int y, int width, int height, const PixelRGBA* pixels) {
    DrawDirect(width, height, pixels, At(x, y));
}

void DirectTransformBlit(const int x[4], const int y[4], int width, int height, const PixelRGBA* pixels) {
    DrawDirect(width, height, pixels, Onto(x, y));
}

// Each region is an unscaled blit cut to the visible box, its texture
// coordinates those of the region's pixels, all in one run of quads. Filtered
// or reduced textures do not sample one to one; the caller then draws the
// regions from images of their own.
bool BlitImageRegions(DriverImage handle, const ImageRegion* regions, int count, PixelRGBA mask) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!SamplesOneToOne(image)) return false;
    if (DrawsNothing(image, regions, count)) return true;
    const TexelStep step = BeginRegions(image, mask);
    for (int i = 0; i < count; ++i) {
        const ImageRegion& r = regions[i];
        if (!RegionInside(r, image->width, image->height)) continue;
        ScreenQuad quad;
        if (!CutToVisible(r.x, r.y, r.width, r.height, &quad)) continue;
        // The image coordinate of a screen edge e is source + (e − x − 0.375).
        const double left = r.x + 0.375 - r.source_x;
        const double top = r.y + 0.375 - r.source_y;
        const float u0 = static_cast<float>((quad.left - left) * step.u);
        const float u1 = static_cast<float>((quad.right - left) * step.u);
        const float v0 = static_cast<float>((quad.top - top) * step.v);
        const float v1 = static_cast<float>((quad.bottom - top) * step.v);
        glTexCoord2f(u0, v0);
        QuadVertex(quad.left, quad.top);
        glTexCoord2f(u1, v0);
        QuadVertex(quad.right, quad.top);
        glTexCoord2f(u1, v1);
        QuadVertex(quad.right, quad.bottom);
        glTexCoord2f(u0, v1);
        QuadVertex(quad.left, quad.bottom);
    }
    glEnd();
    return true;
}

// Each region as TransformBlitImage draws an image onto a quadrilateral: the
// corners as given, the texture coordinates those of the region's texels.
// A rectangle smaller than its region, like filtered or reduced textures,
// would not sample one to one. Texels sampled one to one let an opaque image
// in an opaque colour be drawn without blending, as for unscaled blits.
bool BlitImageRegionsScaled(DriverImage handle, const ImageRegion* regions, int count, int width, int height,
                            PixelRGBA mask) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!SamplesOneToOne(image)) return false;
    if (DrawsNothing(image, regions, count)) return true;
    if (!NoneShrinks(regions, count, width, height)) return false;
    const TexelStep step = BeginRegions(image, mask);
    for (int i = 0; i < count; ++i) {
        const ImageRegion& r = regions[i];
        if (!RegionInside(r, image->width, image->height)) continue;
        int cx[4], cy[4];
        BlitCorners(r.x, r.y, width, height, cx, cy);
        const float u0 = static_cast<float>(r.source_x * step.u);
        const float u1 = static_cast<float>((r.source_x + r.width) * step.u);
        const float v0 = static_cast<float>(r.source_y * step.v);
        const float v1 = static_cast<float>((r.source_y + r.height) * step.v);
        glTexCoord2f(u0, v0);
        glVertex2i(cx[0], cy[0]);
        glTexCoord2f(u1, v0);
        glVertex2i(cx[1], cy[1]);
        glTexCoord2f(u1, v1);
        glVertex2i(cx[2], cy[2]);
        glTexCoord2f(u0, v1);
        glVertex2i(cx[3], cy[3]);
    }
    glEnd();
    return true;
}
