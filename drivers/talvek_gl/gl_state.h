// Internal state of the talvek_gl driver: configuration, window, rendering
// context, clipping, and the image record behind every DriverImage.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>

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
    int scale = 1;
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
void FreeImage(TextureImage* image);

// Applies BLEND and untextured drawing, forgetting what was set before (a
// new rendering context).
void ResetRenderState();
// Texturing on, blending by the blit's mode.
void PrepareBlit(int mode);
// Texturing off, BLEND, then glBegin(primitive).
void BeginShape(GLenum primitive);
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
// False when nothing of the box lies inside both.
bool ClipBox(PixelBox* box);

// Shows a "Video Error" message (and prints it) without blocking headless runs.
void ShowVideoError(const char* text);

inline void SetColor(PixelRGBA c) { glColor4ub(c.red, c.green, c.blue, c.alpha); }

}  // namespace talvek_gl
