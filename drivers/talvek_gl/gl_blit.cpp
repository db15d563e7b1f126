// Image blits: a textured quad, blended by the blit's mode and tinted or
// offset by a mask colour.
#include <algorithm>
#include <new>
#include <vector>

#include "drivers/common/image_corners.h"
#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {

void DrawTexturedQuad(const TextureImage* image, const int x[4], const int y[4], PixelRGBA color) {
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

// The image is drawable: it has a texture in this context and a pixel that
// is not fully transparent.
bool Drawable(TextureImage* image) { return image && EnsureTexture(image) && image->alpha_class != ALPHA_TRANSPARENT; }

void Blit(TextureImage* image, const int x[4], const int y[4], int mode) {
    if (!Drawable(image)) return;
    PrepareBlit(mode);
    DrawTexturedQuad(image, x, y, kWhite);
}

uint8_t Saturate(int value) { return static_cast<uint8_t>(std::min(255, std::max(0, value))); }

// ADD and SUBTRACT masks offset every channel, so the image is drawn from a
// temporary copy with the mask applied.
void BlitOffsetByMask(const TextureImage* image, const int x[4], const int y[4], PixelRGBA mask, int sign) {
    std::vector<PixelRGBA> pixels;
    try {
        pixels.resize(static_cast<size_t>(image->width) * image->height);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        const PixelRGBA p = image->pixels[i];
        pixels[i] = PixelRGBA{Saturate(p.red + sign * mask.red), Saturate(p.green + sign * mask.green),
                              Saturate(p.blue + sign * mask.blue), Saturate(p.alpha + sign * mask.alpha)};
    }
    TextureImage* offset = NewImage(image->width, image->height, pixels.data());
    if (!offset) return;
    DrawTexturedQuad(offset, x, y, kWhite);
    FreeImage(offset);
}

void BlitMasked(TextureImage* image, const int x[4], const int y[4], int mode, PixelRGBA mask, int mask_mode) {
    if (!Drawable(image)) return;
    PrepareBlit(mode);
    switch (mask_mode) {
        case MASK_MULTIPLY:
            DrawTexturedQuad(image, x, y, mask);
            break;
        case MASK_ADD:
            BlitOffsetByMask(image, x, y, mask, 1);
            break;
        case MASK_SUBTRACT:
            BlitOffsetByMask(image, x, y, mask, -1);
            break;
        default:
            break;
    }
}

}  // namespace
}  // namespace talvek_gl

using namespace talvek_gl;

void BlitImage(DriverImage handle, int x, int y, int blend_mode) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!image) return;
    int cx[4], cy[4];
    BlitCorners(x, y, image->width, image->height, cx, cy);
    Blit(image, cx, cy, blend_mode);
}

void TransformBlitImage(DriverImage handle, const int x[4], const int y[4], int blend_mode) {
    Blit(static_cast<TextureImage*>(handle), x, y, blend_mode);
}

void BlitImageMask(DriverImage handle, int x, int y, int blend_mode, PixelRGBA mask, int mask_blend_mode) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!image) return;
    int cx[4], cy[4];
    BlitCorners(x, y, image->width, image->height, cx, cy);
    BlitMasked(image, cx, cy, blend_mode, mask, mask_blend_mode);
}

void TransformBlitImageMask(DriverImage handle, const int x[4], const int y[4], int blend_mode, PixelRGBA mask,
                            int mask_blend_mode) {
    BlitMasked(static_cast<TextureImage*>(handle), x, y, blend_mode, mask, mask_blend_mode);
}

void DirectBlit(int x, int y, int width, int height, const PixelRGBA* pixels) {
    TextureImage* image = NewImage(width, height, pixels);
    if (!image) return;
    BlitImage(image, x, y, 0);
    FreeImage(image);
}

void DirectTransformBlit(const int x[4], const int y[4], int width, int height, const PixelRGBA* pixels) {
    TextureImage* image = NewImage(width, height, pixels);
    if (!image) return;
    TransformBlitImage(image, x, y, 0);
    FreeImage(image);
}
