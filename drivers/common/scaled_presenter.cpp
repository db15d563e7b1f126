#include "drivers/common/scaled_presenter.h"

#include <cstring>

#include "drivers/common/whole_scale.h"

namespace driver_common {

namespace {

// Fetched from the current context; the same for every context of one
// OpenGL library.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

FramebufferFunctions fb;

template <typename Function>
bool Fetch(const char* name, Function* slot) {
    *slot = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return *slot != nullptr;
}

// Fills a window rectangle (top-left origin) with black.
void ClearStrip(int window_height, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    glScissor(x, window_height - y - height, width, height);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Fence functions (OpenGL 3.2 or ARB_sync), fetched like the above.
struct SyncFunctions {
    PFNGLFENCESYNCPROC FenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC DeleteSync = nullptr;
};

SyncFunctions sync;

// Longest wait for an earlier frame; a GL that never finishes it must not
// hang the game.
constexpr GLuint64 kFrameWaitNanoseconds = 1000000000;

int MajorVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version[0] - '0' : 0;
}

}  // namespace

bool ScaledPresenter::LoadSyncFunctions() {
    if (sync_tried_) return sync_ok_;
    sync_tried_ = true;
    const int major = MajorVersion();
    if (major < 3 && !SDL_GL_ExtensionSupported("GL_ARB_sync")) return false;
    sync_ok_ = Fetch("glFenceSync", &sync.FenceSync) && Fetch("glClientWaitSync", &sync.ClientWaitSync) &&
               Fetch("glDeleteSync", &sync.DeleteSync);
    return sync_ok_;
}

// SDL's offscreen video driver draws into an EGL pbuffer, whose swap does
// nothing at all: the drawing of frame after frame then piled up
// unsubmitted in Mesa's llvmpipe (every clear and every draw binned anew)
// until its scene overflowed, and whenever its threads rasterised more
// slowly than the frames came, the scenes queued up: the process grew by
// megabytes a minute, to gigabytes on a busy machine. A window's swap hands
// the frame to the GL and waits while too many are in flight by itself.
bool ScaledPresenter::SwapBoundsFrames() {
    if (!surface_checked_) {
        surface_checked_ = true;
        const char* video = SDL_GetCurrentVideoDriver();
        swap_bounds_frames_ = video == nullptr || std::strcmp(video, "offscreen") != 0;
    }
    return swap_bounds_frames_;
}

// Where the swap does not do it, hands the frame's drawing to the GL before
// the swap and lets the GL be at most kFramesAhead frames behind. On a
// window the fences would only cost time: a tenth of the frame rate of a
// map scene on llvmpipe.
void ScaledPresenter::SubmitAndSwap(SDL_Window* window) {
    if (SwapBoundsFrames()) {
        SDL_GL_SwapWindow(window);
        return;
    }
    GLsync frame_end = LoadSyncFunctions() ? sync.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0) : nullptr;
    glFlush();
    SDL_GL_SwapWindow(window);
    GLsync oldest = frame_ends_[0];
    if (oldest != nullptr) {
        sync.ClientWaitSync(oldest, 0, kFrameWaitNanoseconds);
        sync.DeleteSync(oldest);
    }
    for (int i = 1; i < kFramesAhead; ++i) frame_ends_[i - 1] = frame_ends_[i];
    frame_ends_[kFramesAhead - 1] = frame_end;
}

bool ScaledPresenter::LoadFunctions() {
    if (functions_tried_) return functions_ok_;
    functions_tried_ = true;
    const int major = MajorVersion();
    // Some GL libraries hand out a stub for any name.
    if (major < 3 && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
    functions_ok_ = Fetch("glGenFramebuffers", &fb.GenFramebuffers) &&
                    Fetch("glDeleteFramebuffers", &fb.DeleteFramebuffers) &&
                    Fetch("glBindFramebuffer", &fb.BindFramebuffer) &&
                    Fetch("glGenRenderbuffers", &fb.GenRenderbuffers) &&
                    Fetch("glDeleteRenderbuffers", &fb.DeleteRenderbuffers) &&
                    Fetch("glBindRenderbuffer", &fb.BindRenderbuffer) &&
                    Fetch("glRenderbufferStorage", &fb.RenderbufferStorage) &&
                    Fetch("glFramebufferRenderbuffer", &fb.FramebufferRenderbuffer) &&
                    Fetch("glCheckFramebufferStatus", &fb.CheckFramebufferStatus) &&
                    Fetch("glBlitFramebuffer", &fb.BlitFramebuffer);
    return functions_ok_;
}

// RGB without alpha, like the window: what is read back from it has the
// opaque alpha a window read gives.
bool ScaledPresenter::CreateTarget(int width, int height) {
    fb.GenRenderbuffers(1, &renderbuffer_);
    fb.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    fb.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    fb.GenFramebuffers(1, &framebuffer_);
    fb.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer_);
    if (fb.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fb.BindFramebuffer(GL_FRAMEBUFFER, 0);
        DeleteTarget();
        return false;
    }
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    screen_width_ = width;
    screen_height_ = height;
    return true;
}

bool ScaledPresenter::Update(SDL_Window* window, int screen_width, int screen_height, int direct_scale) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const bool same_window = width == window_width_ && height == window_height_;
    const bool same_screen = !framebuffer_ || (screen_width == screen_width_ && screen_height == screen_height_);
    if (same_window && same_screen) return false;
    window_width_ = width;
    window_height_ = height;
    const bool was_target = framebuffer_ != 0;
    const bool direct = width == direct_scale * screen_width && height == direct_scale * screen_height;
    if (framebuffer_ && (direct || !same_screen)) {
        fb.BindFramebuffer(GL_FRAMEBUFFER, 0);
        DeleteTarget();
    }
    if (!direct && !framebuffer_ && LoadFunctions()) CreateTarget(screen_width, screen_height);
    if (!framebuffer_ && fb.BindFramebuffer) fb.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return was_target != (framebuffer_ != 0) || !same_screen;
}

void ScaledPresenter::Present(SDL_Window* window) {
    if (!framebuffer_) {
        SubmitAndSwap(window);
        return;
    }
    GLint box[4];
    GLfloat clear[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const whole_scale::Layout layout = whole_scale::Fit(window_width_, window_height_, screen_width_, screen_height_);
    fb.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    const int w = window_width_;
    const int h = window_height_;
    ClearStrip(h, 0, 0, w, layout.y);
    ClearStrip(h, 0, layout.y + layout.height, w, h - layout.y - layout.height);
    ClearStrip(h, 0, layout.y, layout.x, layout.height);
    ClearStrip(h, layout.x + layout.width, layout.y, w - layout.x - layout.width, layout.height);
    glDisable(GL_SCISSOR_TEST);
    const int bottom = h - layout.y - layout.height;
    fb.BlitFramebuffer(0, 0, screen_width_, screen_height_, layout.x, bottom, layout.x + layout.width,
                       bottom + layout.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SubmitAndSwap(window);
    fb.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

void ScaledPresenter::DeleteTarget() {
    if (framebuffer_ && fb.DeleteFramebuffers) fb.DeleteFramebuffers(1, &framebuffer_);
    if (renderbuffer_ && fb.DeleteRenderbuffers) fb.DeleteRenderbuffers(1, &renderbuffer_);
    framebuffer_ = 0;
    renderbuffer_ = 0;
}

void ScaledPresenter::Release() {
    DeleteTarget();
    for (GLsync& frame_end : frame_ends_) {
        if (frame_end != nullptr) sync.DeleteSync(frame_end);
        frame_end = nullptr;
    }
    window_width_ = -1;
    window_height_ = -1;
}

}  // namespace driver_common
