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

// The window size the configuration asks for: the screen, magnified 2x with Scale.
int WindowScale() { return g_state.config.scale ? 2 : 1; }

// Desktop full screen: the display keeps its own mode, and the screen is
// shown in it magnified by the largest whole factor that fits (see
// ScaledPresenter), so that no display needs a mode of the screen's size and
// no pixel is blurred.
const char* EnterFullscreen() {
    SDL_Window* window = g_state.window;
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return "Unable to set fullscreen mode";
    SDL_ShowWindow(window);
    return nullptr;
}

// A window the user may resize: the picture then grows by whole factors.
void EnterWindowed() {
    SDL_Window* window = g_state.window;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, g_state.screen_width * WindowScale(), g_state.screen_height * WindowScale());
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
    // Smoothing comes only with Scale, so drawn into the window a point is
    // two pixels wide then; drawn into the offscreen screen it is one.
    const float size = static_cast<float>(s);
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
    g_state.presenter.Release();
    SDL_GL_MakeCurrent(g_state.window, nullptr);
    SDL_GL_DeleteContext(g_state.context);
    g_state.context = nullptr;
}

// Chooses between drawing into the window and into the offscreen screen for
// the window's present size; the drawing state follows the choice.
void FollowWindowSize(bool always_set_up) {
    const bool changed =
        g_state.presenter.Update(g_state.window, g_state.screen_width, g_state.screen_height, WindowScale());
    if (!changed && !always_set_up) return;
    g_state.scale = g_state.presenter.through_target() ? 1 : WindowScale();
    SetUpRendering();
    ApplyClipping();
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
    g_state.scale = WindowScale();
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
    FollowWindowSize(true);
    return true;
}

void CloseVideoDriver() {
    if (!g_state.window) return;
    DestroyContext();
    if (g_state.fullscreen) SDL_SetWindowFullscreen(g_state.window, 0);
}

// The window changes mode under the same rendering context, so every image
// keeps its texture and the clipping rectangle stays as it was; the screen
// keeps its size for the game. The next flip follows the new window size.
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

// After the swap the back buffer holds an older frame. A window that changed
// size since the last flip (a resize, or full screen taking effect) is
// followed from the next frame on.
void FlipScreen() {
    g_state.presenter.Present(g_state.window);
    FollowWindowSize(false);
    g_state.freshly_cleared = false;
    ClearTo(PixelRGBA{0, 0, 0, 255});
}
