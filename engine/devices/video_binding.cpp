// Loading the driver plug-in, resolution switches, full screen and the
// window caption.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "engine/devices/video.h"
#include "engine/devices/video_state.h"
#include "engine/platform/program_exit.h"

// Binds the engine to a video driver in a shared library. LoadVideoDriver opens it, fills the
// g_video table that callers draw through, and keeps the window and capture settings in
// g_video_binding, which the frame flip also reads. SwitchResolution then starts the driver at a
// size, so loading has to come first. Unloading calls the driver's own close function before the
// library is released, and a failed switch ends in FatalError.
VideoDriverTable g_video;
VideoBindingState g_video_binding;

namespace {

struct EntryPoint {
    const char* name;
    void** slot;
};

// The table's members in lookup order, paired with their export names.
const EntryPoint* EntryPoints(size_t* count) {
    // One macro argument yields both the export name and the slot address, so the two cannot drift
    // apart when the entry list changes.
    static const EntryPoint entries[] = {
#define TALVEK_VIDEO_ENTRY(name) {#name, reinterpret_cast<void**>(&g_video.name)},
        TALVEK_VIDEO_ENTRY_POINTS(TALVEK_VIDEO_ENTRY)
#undef TALVEK_VIDEO_ENTRY
    };
    *count = sizeof(entries) / sizeof(entries[0]);
    return entries;
}

// InitVideoDriver, CloseVideoDriver and ToggleFullScreen are not in the entry
// table: they are looked up by name each time they are used.
template <typename Function>
Function* LookUp(const char* name) {
    // Without this test a null handle would reach dlsym, which on Linux searches the whole process
    // instead of one driver.
    if (!g_video_binding.library) return nullptr;
    return reinterpret_cast<Function*>(dlsym(g_video_binding.library, name));
}

// Empties the table along with the handle, since its pointers lead into unmapped code after
// dlclose. The size returns to 0 x 0 so that SwitchResolution does not take the next driver for
// already started.
void ReleaseLibrary() {
    if (g_video_binding.library) dlclose(g_video_binding.library);
    g_video_binding.library = nullptr;
    g_video = VideoDriverTable{};
    g_video_binding.screen_width = 0;
    g_video_binding.screen_height = 0;
}

int NormalisedCaptureMode(int mode) { return mode >= 0 && mode <= 2 ? mode : 0; }

}  // namespace

// SDL reads these attributes when it creates an OpenGL window, so this has to run before that.
void PrepareVideoWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool LoadVideoDriver(SDL_Window* window, const std::string& driver_file_name, int capture_mode,
                     int capture_timer, int capture_frame_rate) {
    // The old driver goes first, while its handle is still there to look up CloseVideoDriver.
    UnloadVideoDriver();
    g_video_binding.window = window;
    g_video_binding.capture_mode = NormalisedCaptureMode(capture_mode);
    g_video_binding.capture_timer = capture_timer > 0 ? capture_timer : 1000;
    // At least 1, because AdvanceCapture divides by it.
    g_video_binding.capture_frame_rate = capture_frame_rate > 0 ? capture_frame_rate : 1;
    ResetFrameFlip();

    const std::string path = "system/video/" + driver_file_name;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a frame.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        std::printf("LoadLibrary failed to load %s\n%s\n", path.c_str(), reason ? reason : "");
        std::fflush(stdout);
        return false;
    }

    // The loop goes on after a missing entry so that one run reports all of them.
    bool complete = true;
    size_t count = 0;
    const EntryPoint* entries = EntryPoints(&count);
    for (size_t i = 0; i < count; ++i) {
        *entries[i].slot = dlsym(library, entries[i].name);
        if (!*entries[i].slot) {
            std::fprintf(stderr, "Could not get entry point GetProcAddress(GraphicsDriver, \"%s\")\n",
                         entries[i].name);
            complete = false;
        }
    }
    if (!complete) {
        std::printf("Couldn't get all entry points\n");
        std::fflush(stdout);
        // The handle is not yet in g_video_binding, so ReleaseLibrary could not close it; the
        // partly filled table is cleared as well.
        dlclose(library);
        g_video = VideoDriverTable{};
        return false;
    }
    // These two are optional: a driver without them still loads and leaves the members null.
    g_video.BlitImageRegions = reinterpret_cast<decltype(&::BlitImageRegions)>(dlsym(library, "BlitImageRegions"));
    g_video.BlitImageRegionsScaled =
        reinterpret_cast<decltype(&::BlitImageRegionsScaled)>(dlsym(library, "BlitImageRegionsScaled"));
    g_video_binding.library = library;
    return true;
}

void UnloadVideoDriver() {
    if (!g_video_binding.library) return;
    if (auto close = LookUp<decltype(::CloseVideoDriver)>("CloseVideoDriver")) close();
    ReleaseLibrary();
}

bool SwitchResolution(int width, int height) {
    // A repeated request for the current size succeeds without touching the driver.
    if (width == g_video_binding.screen_width && height == g_video_binding.screen_height) return true;
    // 0 x 0 means no size has been set since loading, so there is nothing to close before the
    // first start.
    if (g_video_binding.screen_width != 0 || g_video_binding.screen_height != 0) {
        if (auto close = LookUp<decltype(::CloseVideoDriver)>("CloseVideoDriver")) close();
    }
    g_video_binding.screen_width = width;
    g_video_binding.screen_height = height;
    auto init = LookUp<decltype(::InitVideoDriver)>("InitVideoDriver");
    if (init && init(g_video_binding.window, width, height)) return true;
    // The driver has told the user why; the program cannot go on without a
    // screen. The devices go down as on any fatal error (the driver is
    // already released).
    ReleaseLibrary();
    FatalError("Could not switch resolutions.  Try configuring\nTalvek to run in a window (non-fullscreen.)");
}

bool ToggleDisplayMode() {
    // False when no driver is loaded, when it lacks the export, or when the driver itself returns
    // false.
    auto toggle = LookUp<decltype(::ToggleFullScreen)>("ToggleFullScreen");
    return toggle && toggle();
}

bool SetWindowTitle(const char* title) {
    if (!g_video_binding.window || !title) return false;
    SDL_SetWindowTitle(g_video_binding.window, title);
    return true;
}

int GetScreenWidth() { return g_video_binding.screen_width; }
int GetScreenHeight() { return g_video_binding.screen_height; }
