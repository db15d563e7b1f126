// Driver life cycle: configuration, window and display mode, the OpenGL
// context and its set-up, full-screen toggling and the buffer flip.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drivers/talvek_gl/gl_state.h"
#include "engine/platform/message_box.h"

namespace talvek_gl {

DriverState g_state;

// Nobody would close a box in a headless or unattended run: the rule of the
// program's own messages.
void ShowVideoError(const char* text) {
    std::fprintf(stderr, "Video Error: %s\n", text);
    if (MessageBoxesAllowed()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Video Error", text, nullptr);
}

namespace {

int DisplayModeDepth(const SDL_DisplayMode& mode) {
    // SDL counts the padding byte of 32-bit formats out of its bit count;
    // the configured depth counts it, as the display settings report it.
    return SDL_BYTESPERPIXEL(mode.format) * 8;
}

// Puts the window into full screen at the magnified screen size, or returns
// the reason it cannot.
const char* EnterFullscreen() {
    SDL_Window* window = g_state.window;
    SDL_DisplayMode wanted = {};
    wanted.w = g_state.screen_width * g_state.scale;
    wanted.h = g_state.screen_height * g_state.scale;
    SDL_DisplayMode closest = {};
    const int display = SDL_GetWindowDisplayIndex(window);
    // Only an exact mode will do: a larger one would show the screen in a corner.
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest) || closest.w != wanted.w ||
        closest.h != wanted.h || SDL_SetWindowDisplayMode(window, &closest) != 0 ||
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        return "Unable to set fullscreen mode";
    }
    SDL_DisplayMode current = {};
    if (SDL_GetWindowDisplayMode(window, &current) != 0 || DisplayModeDepth(current) != g_state.config.bit_depth) {
        return "Unable to set bits per pixel, try a different setting";
    }
    SDL_SetWindowPosition(window, 0, 0);
    SDL_ShowWindow(window);
    return nullptr;
}

void EnterWindowed() {
    SDL_Window* window = g_state.window;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, g_state.screen_width * g_state.scale, g_state.screen_height * g_state.scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window);
}

const char* ApplyWindowMode() {
    if (!g_state.fullscreen) {
        EnterWindowed();
        return nullptr;
    }
    const char* error = EnterFullscreen();
    if (error) SDL_SetWindowFullscreen(g_state.window, 0);
    return error;
}

void SetSwapInterval() { SDL_GL_SetSwapInterval(g_state.fullscreen && g_state.config.vsync ? 1 : 0); }

// Reverse subtraction needs glBlendEquation: an extension before OpenGL 1.4,
// core since.
const char* LoadBlendEquation() {
    int major = 0;
    int minor = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version) std::sscanf(version, "%d.%d", &major, &minor);
    const bool core = major > 1 || (major == 1 && minor >= 4);
    if (!core && !SDL_GL_ExtensionSupported("GL_EXT_blend_minmax")) return "GL_EXT_blend_minmax extension not available";
    g_state.blend_equation = reinterpret_cast<void(APIENTRY*)(GLenum)>(SDL_GL_GetProcAddress("glBlendEquation"));
    if (!g_state.blend_equation) {
        g_state.blend_equation = reinterpret_cast<void(APIENTRY*)(GLenum)>(SDL_GL_GetProcAddress("glBlendEquationEXT"));
    }
    if (!g_state.blend_equation) return "GL_EXT_blend_minmax extension not available";
    if (!core && !SDL_GL_ExtensionSupported("GL_EXT_blend_subtract")) return "GL_EXT_blend_subtract extension not available";
    return nullptr;
}

// One unit per screen pixel, origin top-left, shifted by 0.375 so that
// integer coordinates hit pixel centres the same way on every rasteriser.
void SetUpRendering() {
    const int s = g_state.scale;
    glViewport(0, 0, g_state.screen_width * s, g_state.screen_height * s);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, g_state.screen_width, g_state.screen_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    ResetRenderState();

    const bool smooth = g_state.filter == GL_LINEAR;
    const float size = smooth ? 2.0f : static_cast<float>(s);
    glPointSize(size);
    glLineWidth(size);
    if (smooth) {
        glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
        glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
    } else {
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
    }
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    g_state.max_texture_size = max_size > 0 ? max_size : 64;
}

// SDL's offscreen video driver cannot resize a window's drawing surface: a
// screen larger than the window was created with is cut off. A fresh
// context's viewport is the surface's real size.
void WarnOfSmallSurface() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") != 0) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = g_state.screen_width * g_state.scale;
    const int height = g_state.screen_height * g_state.scale;
    if (viewport[2] < width || viewport[3] < height) {
        std::fprintf(stderr, "talvek_gl: the window's drawing surface is %dx%d, smaller than the %dx%d screen\n",
                     viewport[2], viewport[3], width, height);
    }
}

void DestroyContext() {
    if (!g_state.context) return;
    SDL_GL_MakeCurrent(g_state.window, nullptr);
    SDL_GL_DeleteContext(g_state.context);
    g_state.context = nullptr;
}

bool Fail(const char* error) {
    DestroyContext();
    if (g_state.fullscreen && g_state.window) SDL_SetWindowFullscreen(g_state.window, 0);
    ShowVideoError(error);
    return false;
}

}  // namespace
}  // namespace talvek_gl

using namespace talvek_gl;

void GetDriverInfo(DriverInfo* info) {
    if (!info) return;
    info->name = "Talvek GL";
    info->author = "The Talvek developers";
    info->date = "Jan 17 2014";
    info->version = "v1.3";
    info->description = "Hardware Accelerated OpenGL Talvek Video Driver";
}

bool InitVideoDriver(SDL_Window* window, int screen_width, int screen_height) {
    DestroyContext();
    g_state.window = window;
    g_state.screen_width = screen_width;
    g_state.screen_height = screen_height;
    if (!g_state.config_read) {
        g_state.config = ReadDriverConfig(DriverConfigPath());
        g_state.fullscreen = g_state.config.fullscreen;
        g_state.config_read = true;
    }
    g_state.scale = g_state.config.scale ? 2 : 1;
    g_state.filter = g_state.config.scale && g_state.config.bilinear ? GL_LINEAR : GL_NEAREST;

    if (!window) {
        ShowVideoError("Error getting window DC.");
        return false;
    }
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return Fail("Error setting the pixel format");
    if (const char* error = ApplyWindowMode()) return Fail(error);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    g_state.context = SDL_GL_CreateContext(window);
    if (!g_state.context) return Fail("Error creating render context");
    if (SDL_GL_MakeCurrent(window, g_state.context) != 0) return Fail("Unable to make render context current");
    ++g_state.generation;
    WarnOfSmallSurface();

    SetSwapInterval();
    if (const char* error = LoadBlendEquation()) return Fail(error);

    g_state.clip = ClipRect{0, 0, screen_width, screen_height};
    SetUpRendering();
    ApplyClipping();
    return true;
}

void CloseVideoDriver() {
    if (!g_state.window) return;
    DestroyContext();
    if (g_state.fullscreen) SDL_SetWindowFullscreen(g_state.window, 0);
}

// The window changes mode under the same rendering context, so every image
// keeps its texture and the clipping rectangle stays as it was.
bool ToggleFullScreen() {
    if (!g_state.context) {
        g_state.fullscreen = !g_state.fullscreen;
        return true;
    }
    g_state.fullscreen = !g_state.fullscreen;
    if (const char* error = ApplyWindowMode()) {
        ShowVideoError(error);
        g_state.fullscreen = !g_state.fullscreen;
        if (const char* second = ApplyWindowMode()) {
            ShowVideoError(second);
            return false;
        }
    }
    SDL_GL_MakeCurrent(g_state.window, g_state.context);
    SetSwapInterval();
    SetUpRendering();
    ApplyClipping();
    return true;
}

// After the swap the back buffer holds an older frame.
void FlipScreen() {
    SDL_GL_SwapWindow(g_state.window);
    g_state.freshly_cleared = false;
    ClearTo(PixelRGBA{0, 0, 0, 255});
}
