// Internal state of the vx-gl driver: configuration, OpenGL entry points
// fetched at start-up, the screen, clipping, and the image record behind
// every DriverImage.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

namespace vxgl {

// The seven-byte configuration record.
struct DriverConfig {
    bool fullscreen = false;  // stored only; the driver has no full-screen mode
    bool vsync = false;  // stored only
    bool accurate_curves = false;  // curve factor π instead of π/2
    bool linear_filter = false;  // linear texture filtering with mipmaps
    int scale = 1;  // 0 in the record counts as 1
};

// OpenGL 2.x/3.x entry points, fetched once.
struct GlFunctions {
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLISSHADERPROC IsShader = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLPROGRAMUNIFORM1FPROC ProgramUniform1f = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
    PFNGLCOPYBUFFERSUBDATAPROC CopyBufferSubData = nullptr;
    PFNGLGENERATEMIPMAPPROC GenerateMipmap = nullptr;
    PFNGLBLENDEQUATIONPROC BlendEquation = nullptr;
    // Copies a texture level to another texture: the NV or core function, or
    // a read-back and upload when neither exists.
    void (*CopyTextureLevel)(GLuint source, GLuint target, int level, int width, int height) = nullptr;
    bool loaded = false;
};

extern GlFunctions gl;

struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ClipRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

struct DriverState {
    DriverConfig config;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int generation = 0;  // bumped for every new rendering context
    int screen_width = 0;
    int screen_height = 0;
    int scale = 1;
    float curve_factor = 1.5707964f;  // π/2, or π with accurate curves
    GLint nearest_min_filter = GL_NEAREST_MIPMAP_LINEAR;  // without linear filtering
    int max_texture_size = 64;  // the least every context allows
    GLuint program = 0;
    GLuint white_texture = 0;
    GLuint full_coords = 0;  // (0,0) (1,0) (1,1) (0,1)
    GLuint white_colors = 0;  // four opaque-white colours as floats
    GLuint full_coords_twice = 0;
    GLuint zero_coords = 0;
    GLuint bound_texture = 0;
    std::vector<PixelRGBA> grab_scratch;
    ClipRect clip;
};

extern DriverState g_state;

// A DriverImage points to one of these.
struct VxImage {
    std::vector<PixelRGBA> pixels;  // the padded texture image, or empty when none is kept
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    int texture_width = 0;
    int texture_height = 0;
    int first_column = 1;  // 1 with the white border column, 0 for an image made straight from pixels
    GLuint coords = 0;  // buffer of the four corner texture coordinates
    int generation = 0;
};

// Writes one "[VX-GL]" line to ./vxgl.log (opened and closed around it).
void AppendLog(const char* line);

// Texture side for n pixels: the smallest power of two ≥ 32 holding n.
int PaddedSide(int n);
// The padded texture image of width × height pixels (white first column).
bool BuildPadded(int width, int height, const PixelRGBA* pixels, int texture_width, int texture_height,
                 std::vector<PixelRGBA>* out);
// A texture of this size fits the context.
bool TextureFits(int width, int height);
// Filters of every texture, then mipmaps.
void SetTextureFilters();
VxImage* NewPaddedImage(int width, int height, const PixelRGBA* pixels);
// Loads pixels (width × height) as the image's padded texture and coordinates.
bool LoadPadded(VxImage* image, const PixelRGBA* pixels);
void FreeImage(VxImage* image);
// The image's width × height pixels, top row first (kept copy or read back).
bool ReadImagePixels(const VxImage* image, std::vector<PixelRGBA>* out);

void BindTexture(GLuint texture);
// Reads the screen rectangle (inside the screen) top row first.
void ReadScreen(int x, int y, int width, int height, PixelRGBA* out);

// Drawing helpers for primitives: white texture, no coordinate array.
void BeginPrimitive();
void DrawVertices(GLenum mode, const float* xy, const PixelRGBA* colors, int count);
void DrawVerticesOneColor(GLenum mode, const float* xy, PixelRGBA color, int count);

// Puts the clipping rectangle into the scissor box (window pixels, bottom-left origin).
void ApplyClipping();

bool LoadGlFunctions();
GLuint BuildEmbeddedProgram();

}  // namespace vxgl
