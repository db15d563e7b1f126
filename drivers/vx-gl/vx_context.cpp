// Driver life cycle: window size, the OpenGL context and its set-up with the
// shader program and the shared buffers, the flip and clipping.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {

// Holds the driver's shared state and takes it from window to working OpenGL context and back.
// InitVideoDriver checks the sizes, creates the context, loads the OpenGL functions, builds the
// programs and then sets the fixed rendering state, each step relying on the ones before. Between
// frames, ClearTo, FlipScreen and SetClippingRectangle first flush the pending batch, because its
// vertices belong to the screen and clipping as they were. CloseVideoDriver releases the objects
// while their context still exists.
DriverState g_state;

namespace {

// The window is the screen magnified by the scale; a larger side would
// overflow OpenGL's int sizes, and no display shows one.
constexpr int64_t kLargestWindowSide = 1 << 16;

void PrintError(const char* text) {
    std::fprintf(stderr, "[VX-GL] Error: %s\n", text);
    std::string line = std::string("[VX-GL] Error: ") + text + "\n";
    AppendLog(line.c_str());
}

// Returns 0 when a buffer function is missing. The binding goes back to 0 because the batch passes
// plain memory addresses to glVertexPointer and its kin; with a buffer bound, OpenGL would take
// them as offsets into it.
GLuint MakeBuffer(const float* data, size_t bytes) {
    GLuint buffer = 0;
    if (!gl.GenBuffers || !gl.BindBuffer || !gl.BufferData) return 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

void DeleteBuffer(GLuint* buffer) {
    if (*buffer && gl.DeleteBuffers) gl.DeleteBuffers(1, buffer);
    *buffer = 0;
}

// Sets the value on the named program whether or not it is current. A missing program, function or
// uniform only prints a message, and the set-up goes on.
void SetUniform(const char* name, float value) {
    const GLint location = g_state.program && gl.GetUniformLocation ? gl.GetUniformLocation(g_state.program, name) : -1;
    if (location >= 0 && gl.ProgramUniform1f) {
        gl.ProgramUniform1f(g_state.program, location, value);
    } else {
        std::fprintf(stderr, "[VX-GL] Error: Could not bind %s to Shader.\n", name);
    }
}

void MakeSharedObjects() {
    const PixelRGBA white = {255, 255, 255, 255};
    glGenTextures(1, &g_state.white_texture);
    glBindTexture(GL_TEXTURE_2D, g_state.white_texture);
    // The default minifying filter expects smaller levels; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // This binding bypasses BindTexture, so the record that Draw and AppendVertices compare
    // against is set by hand.
    g_state.bound_texture = g_state.white_texture;

    // Corners run top left, top right, bottom right, bottom left, the order kFullCoords uses for
    // direct blits.
    const float full[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float colors[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const float twice[16] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1};
    const float zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    g_state.full_coords = MakeBuffer(full, sizeof(full));
    g_state.white_colors = MakeBuffer(colors, sizeof(colors));
    g_state.full_coords_twice = MakeBuffer(twice, sizeof(twice));
    g_state.zero_coords = MakeBuffer(zero, sizeof(zero));
}

// The program for one-colour shapes and where its colour goes; none when a
// function it needs is missing.
void MakeOneColorProgram() {
    GLuint program = g_state.program && gl.Uniform4f && gl.GetUniformLocation ? BuildOneColorProgram() : 0;
    const GLint location = program ? gl.GetUniformLocation(program, "Colour") : -1;
    // A program without the colour uniform is useless and is dropped; Draw then sees 0 and falls
    // back to another program.
    if (program && location < 0) {
        gl.DeleteProgram(program);
        program = 0;
    }
    g_state.one_color_program = program;
    g_state.one_color_location = location;
    g_state.one_color_set = false;  // a new program holds no colour yet
}

// What depends on how many window pixels a screen pixel covers where the
// driver draws: viewport, scissor box, point size and line width.
void ApplyScale() {
    const int s = g_state.scale;
    glViewport(0, 0, s * g_state.screen_width, s * g_state.screen_height);
    ApplyClipping();
    // One screen pixel is s window pixels wide.
    glPointSize(static_cast<float>(s));
    glLineWidth(static_cast<float>(s));
    g_state.freshly_cleared = false;
}

void SetUpRendering() {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g_state.clear_color = 0xff000000;
    g_state.freshly_cleared = false;
    ApplyScale();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, g_state.screen_width, g_state.screen_height, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_BLEND);
    if (gl.BlendEquation) gl.BlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DITHER);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    g_state.max_texture_size = max_size > 0 ? max_size : 64;
    MakeSharedObjects();
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void DestroyContext() {
    if (!g_state.context) return;
    g_state.presenter.Release();
    SDL_GL_MakeCurrent(g_state.window, nullptr);
    SDL_GL_DeleteContext(g_state.context);
    g_state.context = nullptr;
}

int WindowScale() { return g_state.config.scale > 0 ? g_state.config.scale : 1; }

// The window as configured (the screen magnified by the scale, resizable,
// centred), or desktop full screen.
bool ApplyWindowMode() {
    SDL_Window* window = g_state.window;
    if (g_state.fullscreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            PrintError("Unable to set fullscreen mode.");
            return false;
        }
        SDL_ShowWindow(window);
        return true;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, WindowScale() * g_state.screen_width, WindowScale() * g_state.screen_height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window);
    return true;
}

// Chooses between drawing into the window and into the offscreen screen for
// the window's present size; the drawing state follows the choice.
void FollowWindowSize(bool always_apply) {
    FlushBatch();
    const bool changed =
        g_state.presenter.Update(g_state.window, g_state.screen_width, g_state.screen_height, WindowScale());
    if (!changed && !always_apply) return;
    g_state.scale = g_state.presenter.through_target() ? 1 : WindowScale();
    ApplyScale();
}

}  // namespace

// Script values reach the rectangle unchanged; the box is computed wide and
// kept in OpenGL's integer range instead of overflowing.
void ApplyClipping() {
    const int64_t s = g_state.scale;
    const ClipRect& c = g_state.clip;
    auto fit = [](int64_t v) {
        return static_cast<GLint>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
    };
    // OpenGL counts scissor rows from the bottom, so y is turned over. With height 240, scale 2
    // and a clip at y = 10 of height 50, the lower edge is (240 - 10 - 50) * 2 = 360.
    glScissor(fit(c.x * s), fit((int64_t{g_state.screen_height} - c.y - c.height) * s), fit(c.width * s),
              fit(c.height * s));
}

// A clear repeated with nothing drawn in between changes no pixel.
void ClearTo(PixelRGBA color) {
    FlushBatch();
    // Red takes the lowest byte: opaque red packs to 0xff0000ff.
    const uint32_t packed =
        uint32_t{color.red} | uint32_t{color.green} << 8 | uint32_t{color.blue} << 16 | uint32_t{color.alpha} << 24;
    if (g_state.freshly_cleared && packed == g_state.clear_color) return;
    if (packed != g_state.clear_color) {
        glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
        g_state.clear_color = packed;
    }
    // glClear obeys the scissor box, so only the clipping rectangle is cleared; a change of that
    // rectangle therefore resets freshly_cleared.
    glClear(GL_COLOR_BUFFER_BIT);
    g_state.freshly_cleared = true;
}

}  // namespace vxgl

using namespace vxgl;

void GetDriverInfo(DriverInfo* info) {
    if (!info) return;
    info->name = "VX-GL";
    info->author = "The Talvek developers";
    info->date = "Jan 29 2014";
    info->version = "0.13";
    info->description = "A more modern OpenGL graphics backend for Talvek 1.5 and 1.6";
}

bool InitVideoDriver(SDL_Window* window, int screen_width, int screen_height) {
    if (g_state.context) CloseVideoDriver();
    g_state.window = window;
    g_state.screen_width = screen_width;
    g_state.screen_height = screen_height;
    g_state.scale = WindowScale();
    if (!g_state.fullscreen_known) {
        g_state.fullscreen = g_state.config.fullscreen;
        g_state.fullscreen_known = true;
    }
    g_state.clip = ClipRect{0, 0, screen_width, screen_height};
    if (!g_state.config.accurate_curves) {
        std::printf("[VX-GL] Using faster linear approximations.\n");
        std::fflush(stdout);
    }
    g_state.curve_factor = g_state.config.accurate_curves ? 3.1415927f : 1.5707964f;
    if (!window || screen_width <= 0 || screen_height <= 0) {
        PrintError("No window or no screen size given.");
        return false;
    }
    if (int64_t{screen_width} * g_state.scale > kLargestWindowSide ||
        int64_t{screen_height} * g_state.scale > kLargestWindowSide) {
        PrintError("The screen is too large.");
        return false;
    }
    try {
        g_state.grab_scratch.assign(static_cast<size_t>(screen_width) * screen_height, PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        PrintError("Out of memory for the screen.");
        return false;
    }

    const int s = g_state.scale;
    if (!ApplyWindowMode() && g_state.fullscreen) {
        g_state.fullscreen = false;
        ApplyWindowMode();
    }

    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        PrintError("The window cannot show OpenGL.");
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    g_state.context = SDL_GL_CreateContext(window);
    if (!g_state.context) {
        PrintError(SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window, g_state.context) != 0) {
        PrintError(SDL_GetError());
        DestroyContext();
        return false;
    }
    ++g_state.generation;
    SDL_GL_SetSwapInterval(0);
    LoadGlFunctions();

    g_state.program = LoadEmbeddedShader();
    if (g_state.program && gl.UseProgram) gl.UseProgram(g_state.program);
    g_state.current_program = g_state.program;
    g_state.plain_program = g_state.program ? BuildPlainProgram() : 0;
    g_state.texel_program = g_state.program ? BuildTexelProgram() : 0;
    MakeOneColorProgram();
    SetUniform("ScreenWidth", static_cast<float>(s * screen_width));
    SetUniform("ScreenHeight", static_cast<float>(s * screen_height));
    SetUpRendering();
    FollowWindowSize(true);
    return true;
}

void CloseVideoDriver() {
    if (!g_state.context) {
        g_state.grab_scratch = std::vector<PixelRGBA>();
        return;
    }
    FlushBatch();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (gl.BindBuffer) gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    DeleteBuffer(&g_state.full_coords);
    DeleteBuffer(&g_state.white_colors);
    DeleteBuffer(&g_state.full_coords_twice);
    DeleteBuffer(&g_state.zero_coords);
    if (g_state.white_texture) glDeleteTextures(1, &g_state.white_texture);
    g_state.white_texture = 0;
    g_state.bound_texture = 0;
    if (g_state.program && gl.DeleteProgram) gl.DeleteProgram(g_state.program);
    if (g_state.plain_program && gl.DeleteProgram) gl.DeleteProgram(g_state.plain_program);
    if (g_state.one_color_program && gl.DeleteProgram) gl.DeleteProgram(g_state.one_color_program);
    if (g_state.texel_program && gl.DeleteProgram) gl.DeleteProgram(g_state.texel_program);
    g_state.program = 0;
    g_state.plain_program = 0;
    g_state.one_color_program = 0;
    g_state.texel_program = 0;
    g_state.one_color_set = false;
    g_state.current_program = 0;
    DestroyContext();
    g_state.grab_scratch = std::vector<PixelRGBA>();
}

// Desktop full screen and back under the same context: every image, the
// clipping rectangle and the frame being drawn stay as they are, and the
// screen keeps its size for the game; the next flip follows the new window
// size. When the new mode cannot be had the old one is kept.
bool ToggleFullScreen() {
    g_state.fullscreen = !g_state.fullscreen;
    if (!g_state.context) return true;
    FlushBatch();
    if (!ApplyWindowMode()) {
        g_state.fullscreen = !g_state.fullscreen;
        if (!ApplyWindowMode()) return false;
    }
    return true;
}

// A window that changed size since the last flip (a resize, or full screen
// taking effect) is followed from the next frame on.
void FlipScreen() {
    if (!g_state.context) return;
    FlushBatch();
    g_state.presenter.Present(g_state.window);
    FollowWindowSize(false);
    g_state.freshly_cleared = false;  // the back buffer now holds an older frame
    ClearTo(PixelRGBA{0, 0, 0, 255});
}

// Sizes are compared as unsigned values, so a negative one clamps to the
// screen's.
void SetClippingRectangle(int x, int y, int width, int height) {
    // On a 320 wide screen, -1 becomes 4294967295 and is cut to 320. The inner max keeps a
    // negative screen size from becoming a huge limit.
    const unsigned w = std::min(static_cast<unsigned>(width), static_cast<unsigned>(std::max(g_state.screen_width, 0)));
    const unsigned h =
        std::min(static_cast<unsigned>(height), static_cast<unsigned>(std::max(g_state.screen_height, 0)));
    const ClipRect clip{x, y, static_cast<int>(w), static_cast<int>(h)};
    // Setting the same rectangle again returns before the flush, so the batch can keep growing.
    if (clip == g_state.clip) return;
    // The scissor acts when the batch is drawn, not when vertices are appended, so they must go
    // out under the old rectangle.
    FlushBatch();
    g_state.clip = clip;
    g_state.freshly_cleared = false;
    if (g_state.context) ApplyClipping();
}

// Gives the rectangle as stored, with its sizes already clamped; a null pointer skips that value.
void GetClippingRectangle(int* x, int* y, int* width, int* height) {
    if (x) *x = g_state.clip.x;
    if (y) *y = g_state.clip.y;
    if (width) *width = g_state.clip.width;
    if (height) *height = g_state.clip.height;
}
