// Internal state of the talvek_gl driver: configuration, window, rendering
// context, clipping, and the image record behind every DriverImage.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>

#include "drivers/common/scaled_presenter.h"
#include "drivers/common/video_driver.h"

namespace talvek_gl {

// talvek_gl.cfg, section [talvek_gl].
struct DriverConfig {
    bool fullscreen = false;
    bool vsync = true;  // full screen only
    bool scale = false;  // magnify the screen 2x
    bool bilinear = false;  // with scale: bilinear textures, smoothed shapes
    int bit_depth = 32;
};

// Reads the configuration file; a missing file or key keeps the default.
DriverConfig ReadDriverConfig(const std::string& path);

// talvek_gl.cfg beside the driver library (resolved when the library loads,
// before the program changes its working directory).
std::string DriverConfigPath();

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DriverState {
    SDL_Window* window = nullptr;
    int screen_width = 0;
    int screen_height = 0;
    int scale = 1;  // window pixels per screen pixel where the driver draws
    bool config_read = false;
    DriverConfig config;
    bool fullscreen = false;
    SDL_GLContext context = nullptr;
    void(APIENTRY* blend_equation)(GLenum mode) = nullptr;
    int max_texture_size = 64;  // the least every context allows
    int generation = 0;  // bumped for every new rendering context
    GLint filter = GL_NEAREST;
    ClipRect clip;  // screen coordinates, width and height never negative
    int blend_class = -1;  // the blend mode in effect (BLEND for all but ADD, SUBTRACT, MULTIPLY)
    bool texturing = false;
    bool blending = true;  // GL_BLEND, off only for opaque blits that blending would not change
    bool replacing = false;  // texture environment REPLACE (blits in white) rather than MODULATE
    // The current colour and clear colour as last set, so that runs of
    // drawing in one colour do not set it again; unknown in a new context.
    uint32_t color = 0;
    bool color_known = false;
    uint32_t clear_color = 0;
    bool clear_color_known = false;
    // The scissor box holds nothing but the clear colour: nothing was drawn
    // since the last clear and the box has not moved, so the same clear again
    // would change no pixel.
    bool freshly_cleared = false;
    // Draws into an offscreen screen when the window is not the configured size.
    driver_common::ScaledPresenter presenter;
};

extern DriverState g_state;

// A DriverImage points to one of these.
struct TextureImage {
    int width = 0;
    int height = 0;
    PixelRGBA* pixels = nullptr;  // width × height, owned
    GLuint texture = 0;
    float tex_u = 0;  // texture coordinate of the right edge
    float tex_v = 0;  // texture coordinate of the bottom edge
    int alpha_class = 0;  // 0 all transparent, 1 all opaque, 2 mixed
    int generation = -1;  // context generation of texture
    bool reduced = false;  // the texture holds the pixels at reduced size
};

enum { ALPHA_TRANSPARENT = 0, ALPHA_OPAQUE = 1, ALPHA_MIXED = 2 };

int ClassifyAlpha(int width, int height, const PixelRGBA* pixels);
bool UploadTexture(TextureImage* image);
// Deletes the texture when it belongs to the current context (a texture of
// an earlier context died with it; its name may now be another image's).
void ReleaseTexture(TextureImage* image);
// Makes sure the image's texture exists in the current context.
bool EnsureTexture(TextureImage* image);
TextureImage* NewImage(int width, int height, const PixelRGBA* pixels);
// A record with an uninitialised width × height pixel array, for the caller
// to fill before FinishImage uploads it; null when out of memory.
TextureImage* AllocateImage(int width, int height);
// Uploads the pixels and classifies their alpha; frees the image and returns
// null on failure.
TextureImage* FinishImage(TextureImage* image);
// Classifies the alpha and leaves the upload to the first draw (EnsureTexture):
// an image read off the screen is often only looked at or saved. Null, with
// the image freed, for a size no texture can take.
TextureImage* FinishImageUnuploaded(TextureImage* image);
void FreeImage(TextureImage* image);

// Applies BLEND and untextured drawing, forgetting what was set before (a
// new rendering context).
void ResetRenderState();
// Texturing on, blending by the blit's mode.
void PrepareBlit(int mode);
// Texturing off, BLEND, then glBegin(primitive).
void BeginShape(GLenum primitive);
// The same for a shape whose every colour is opaque: BLEND would write those
// colours unchanged, so blending is turned off, which spares the rasteriser
// reading the screen back. Smoothed shapes keep it for their soft edges.
void BeginOpaqueShape(GLenum primitive);
// Blending for a textured draw after PrepareBlit. A BLEND-mode blit of an
// opaque image in an opaque colour, its texels sampled one to one (nearest,
// not reduced), writes its source colours unchanged: blending is then turned
// off, which spares the rasteriser reading the screen back.
void UseBlendingFor(const TextureImage* image, PixelRGBA color);
// Blending on, as every other draw needs it.
void UseBlending();
// The texture environment of a textured draw in this colour. Modulating by
// white multiplies every channel by exactly one, so a white blit replaces
// the colour by the texel instead: the same pixels for less rasteriser work.
void UseTextureColor(PixelRGBA color);
// Draws the image's texture onto the quadrilateral, modulated by colour, in
// the state PrepareBlit set.
void DrawTexturedQuad(const TextureImage* image, const int x[4], const int y[4], PixelRGBA color);

// Applies the clipping rectangle to the scissor box.
void ApplyClipping();

// An inclusive pixel box, cut to the clipping rectangle and the screen so
// that shapes rasterised pixel by pixel do no work for pixels that would be
// clipped.
struct PixelBox {
    int64_t left, top, right, bottom;
};
// The clipping rectangle within the screen, kept by ApplyClipping; empty when
// left > right or top > bottom.
extern PixelBox g_visible;
// False when nothing of the box lies inside both.
bool ClipBox(PixelBox* box);

// Shows a "Video Error" message (and prints it) without blocking headless runs.
void ShowVideoError(const char* text);

inline uint32_t PackColor(PixelRGBA c) {
    return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16 | uint32_t{c.alpha} << 24;
}

inline void SetColor(PixelRGBA c) {
    const uint32_t packed = PackColor(c);
    if (g_state.color_known && g_state.color == packed) return;
    glColor4ub(c.red, c.green, c.blue, c.alpha);
    g_state.color = packed;
    g_state.color_known = true;
}

// Fills the scissor box with the colour.
void ClearTo(PixelRGBA color);

// An axis-aligned quadrilateral in screen units as OpenGL sees it, that is
// with the pixel-centre shift of 0.375 already added to its edges.
struct ScreenQuad {
    double left, top, right, bottom;
};

// The rectangle x … x + width, y … y + height (either size may be negative),
// shifted to pixel centres and cut to what the scissor box lets through: the
// pixels inside come out the same, and every vertex stays inside the
// viewport, where the rasteriser is fastest. False when nothing is left.
bool CutToVisible(int64_t x, int64_t y, int64_t width, int64_t height, ScreenQuad* quad);

// Whether the quad (from CutToVisible) covers every screen pixel of the
// scissor box, so that a clear can stand for it.
bool CoversScissorBox(const ScreenQuad& quad);

// Sends the quad's corners (in the order of TransformBlitImage) as vertices.
inline void QuadVertex(double x, double y) {
    glVertex2f(static_cast<float>(x - 0.375), static_cast<float>(y - 0.375));
}

}  // namespace talvek_gl
