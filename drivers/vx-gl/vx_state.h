// Internal state of the vx-gl driver: configuration, OpenGL entry points
// fetched at start-up, the screen, clipping, and the image record behind
// every DriverImage.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "drivers/common/scaled_presenter.h"
#include "drivers/common/video_driver.h"

namespace vxgl {

// The seven-byte configuration record.
struct DriverConfig {
    bool fullscreen = false;  // start in desktop full screen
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
    PFNGLUNIFORM4FPROC Uniform4f = nullptr;  // fetched without a log line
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
    int scale = 1;  // window pixels per screen pixel where the driver draws
    bool fullscreen = false;  // starts as configured, inverted by ToggleFullScreen
    bool fullscreen_known = false;  // taken from the configuration once
    // Draws into an offscreen screen when the window is not the configured size.
    driver_common::ScaledPresenter presenter;
    float curve_factor = 1.5707964f;  // π/2, or π with accurate curves
    GLint nearest_min_filter = GL_NEAREST_MIPMAP_LINEAR;  // without linear filtering
    int max_texture_size = 64;  // the least every context allows
    GLuint program = 0;
    GLuint plain_program = 0;  // for shapes: the colour alone (0 when it could not be made)
    // For shapes of one colour: the colour as a uniform, so that the
    // rasteriser interpolates nothing (0 when it could not be made).
    GLuint one_color_program = 0;
    GLuint texel_program = 0;  // for images in white: the texel alone (0 when it could not be made)
    GLint one_color_location = -1;
    bool one_color_set = false;  // the uniform holds one_color
    uint32_t one_color = 0;
    GLuint current_program = 0;
    GLuint white_texture = 0;
    GLuint full_coords = 0;  // (0,0) (1,0) (1,1) (0,1)
    GLuint white_colors = 0;  // four opaque-white colours as floats
    GLuint full_coords_twice = 0;
    GLuint zero_coords = 0;
    GLuint bound_texture = 0;
    std::vector<PixelRGBA> grab_scratch;
    ClipRect clip;
    // The scissor box holds only the clear colour: nothing was drawn since
    // the last clear and the box has not moved.
    bool freshly_cleared = false;
    uint32_t clear_color = 0xff000000;  // opaque black, as InitVideoDriver sets it
};

extern DriverState g_state;

// Leaves new elements unset where a vector grows: a texture image is
// written texel by texel once, and zeroing it first as well costs as much
// again (a padded image per grab).
template <typename T>
struct TexelAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = TexelAllocator<U>;
    };
    TexelAllocator() = default;
    template <typename U>
    TexelAllocator(const TexelAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Texels = std::vector<PixelRGBA, TexelAllocator<PixelRGBA>>;

// A DriverImage points to one of these.
struct VxImage {
    Texels pixels;  // the padded texture image, or empty when none is kept
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    int texture_width = 0;
    int texture_height = 0;
    int first_column = 1;  // 1 with the white border column, 0 for an image made straight from pixels
    float coords[8] = {};  // texture coordinates of the corners, in the corner order of blits
    bool mipmapped = false;  // the texture's smaller levels are made (only for transformed blits)
    // Every pixel has alpha 255, so a BLEND blit of it in place gives the
    // texels exactly and may draw with blending off.
    bool opaque = false;
    int generation = 0;
};

// Writes one "[VX-GL]" line to ./vxgl.log (opened and closed around it).
void AppendLog(const char* line);

// Whether every pixel of width × height (rows stride pixels apart) has alpha
// 255; false for an empty image.
bool AllOpaque(const PixelRGBA* first, size_t stride, int width, int height);

// Texture side for n pixels: the smallest power of two ≥ 32 holding n.
int PaddedSide(int n);
// The padded texture image of width × height pixels (white first column).
bool BuildPadded(int width, int height, const PixelRGBA* pixels, int texture_width, int texture_height,
                 Texels* out);
// A texture of this size fits the context.
bool TextureFits(int width, int height);
// Filters of every texture, then mipmaps.
void SetTextureFilters();
VxImage* NewPaddedImage(int width, int height, const PixelRGBA* pixels);
// A padded image whose width × height pixels fill(first, stride) writes in
// place: rows top first, stride pixels apart, beginning at first.
VxImage* NewPaddedImageFilledBy(int width, int height, const std::function<void(PixelRGBA*, size_t)>& fill);
// Loads pixels (width × height) as the image's padded texture and coordinates.
bool LoadPadded(VxImage* image, const PixelRGBA* pixels);
void FreeImage(VxImage* image);
// The image's width × height pixels, top row first (kept copy or read back).
bool ReadImagePixels(const VxImage* image, std::vector<PixelRGBA>* out);

void BindTexture(GLuint texture);
// Reads the screen rectangle (inside the screen) top row first, each row
// stride pixels after the one before.
void ReadScreen(int x, int y, int width, int height, PixelRGBA* out, size_t stride);

// Drawing goes through one batch of vertices. Consecutive draws of points,
// of independent lines or of triangles with the same texture and blend mode
// are one glDrawArrays call over one array of vertices; any other mode is
// drawn in a batch of its own. The batch is drawn
// before anything that depends on what it draws: reading the screen, a flip,
// a new clipping rectangle, or changing or deleting a texture it uses.
struct BatchVertex {
    float x, y;
    float u, v;
    PixelRGBA color;
};
// Room for count vertices of a draw in mode with the texture bound and
// drawn in the blend mode; the texture is bound at once.
BatchVertex* AppendVertices(GLenum mode, GLuint texture, int blend_mode, int count);
void FlushBatch();
// The corners of triangle t of a fan or a strip, in the order the rasteriser
// takes them from the fan or strip: drawn as separate triangles in this
// order, their colours and texture coordinates are interpolated exactly as
// before (compared pixel for pixel on Mesa).
inline void FanTriangle(int t, int corners[3]) {
    corners[0] = 0;
    corners[1] = t + 1;
    corners[2] = t + 2;
}
inline void StripTriangle(int t, int corners[3]) {
    corners[0] = t + (t & 1);
    corners[1] = t + 1 - (t & 1);
    corners[2] = t + 2;
}
// The part of the screen the clipping rectangle lets through (empty when
// left >= right or top >= bottom).
struct VisibleArea {
    int64_t left, top, right, bottom;
};
VisibleArea GetVisibleArea();
// A vertex too far outside the visible area for OpenGL to be given it: Mesa
// drops primitives whose coordinates reach 2^31, and floats hold whole
// pixels only up to 2^24.
bool IsFar(const BatchVertex& v);
bool AnyFar(const BatchVertex* v, int count);
bool AnyFar(const float* xy, int count);  // count points as x, y pairs
// A triangle or segment with a far vertex, cut to the visible area (with a
// margin) and appended to the batch; attributes are interpolated to the cut
// corners.
void AppendCutTriangle(GLuint texture, int blend_mode, const BatchVertex& a, const BatchVertex& b,
                       const BatchVertex& c);
void AppendCutLine(GLuint texture, const BatchVertex& a, const BatchVertex& b);
// Draws the batch first when it samples the texture.
void FlushBatchUsing(GLuint texture);
void SetBlendMode(int mode);
void RestoreBlendMode(int mode);

// Shapes: untextured (the white texture), blended as BLEND. Strips and fans
// of triangles join the batch as their triangles.
void DrawVertices(GLenum mode, const float* xy, const PixelRGBA* colors, int count);
void DrawVerticesOneColor(GLenum mode, const float* xy, PixelRGBA color, int count);

// Makes the image's smaller texture levels, which only a transformed blit
// can sample (an unscaled one samples its texels one to one).
void EnsureMipmaps(VxImage* image);

// Puts the clipping rectangle into the scissor box (window pixels, bottom-left origin).
void ApplyClipping();
// Fills the scissor box with the colour (after the batch).
void ClearTo(PixelRGBA color);

bool LoadGlFunctions();
GLuint BuildEmbeddedProgram();
// The program for shapes (the white texel times the colour is the colour),
// made without messages; 0 when it cannot be made.
GLuint BuildPlainProgram();
// The program for shapes whose vertices all have one colour, given as the
// uniform "Colour"; 0 when it cannot be made.
GLuint BuildOneColorProgram();
// The program for images whose vertices are all white: the texel alone;
// 0 when it cannot be made.
GLuint BuildTexelProgram();

}  // namespace vxgl
