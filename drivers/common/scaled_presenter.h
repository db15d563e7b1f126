// Showing the screen in a window of any size without blurring it. When the
// window is exactly the size a driver draws at, the driver draws into the
// window itself. Otherwise (desktop full screen, a window the user resized)
// it draws into an offscreen target of the screen's own size, which each flip
// copies to the window magnified by the largest whole factor that fits
// (whole_scale.h), nearest pixel, centred, with black around it.
//
// Needs a current OpenGL context with framebuffer objects (OpenGL 3.0 or
// ARB_framebuffer_object); without them the driver keeps drawing into the
// window as before.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

namespace driver_common {

class ScaledPresenter {
public:
    // Frames the GL may still be drawing when a flip returns, as with a
    // swap chain of a window.
    static constexpr int kFramesAhead = 2;

    // Looks at the window's drawable size and chooses how the next frames are
    // drawn: into the window when it is direct_scale × the screen, otherwise
    // into the target. True when that choice changed (the driver then sets
    // its viewport and scissor box again; the target's contents start black).
    bool Update(SDL_Window* window, int screen_width, int screen_height, int direct_scale);

    // Drawing goes to the target, at one window pixel per screen pixel.
    bool through_target() const { return framebuffer_ != 0; }

    // Copies a finished target frame to the window's back buffer (nothing
    // when drawing goes to the window) and swaps buffers. On a surface whose
    // swap submits nothing (SDL's offscreen driver) it submits the frame's
    // drawing first and then waits until the GL is no more than
    // kFramesAhead frames behind. Leaves the target bound, the scissor test
    // on and the scissor box and clear colour as they were.
    void Present(SDL_Window* window);

    // Deletes the target and forgets the window size, so that the next
    // Update chooses afresh (call with the context current, before it is
    // deleted).
    void Release();

private:
    bool LoadFunctions();
    bool LoadSyncFunctions();
    bool SwapBoundsFrames();
    void SubmitAndSwap(SDL_Window* window);
    bool CreateTarget(int width, int height);
    void DeleteTarget();

    GLuint framebuffer_ = 0;
    GLuint renderbuffer_ = 0;
    int screen_width_ = 0;
    int screen_height_ = 0;
    int window_width_ = -1;
    int window_height_ = -1;
    bool functions_tried_ = false;
    bool functions_ok_ = false;
    bool sync_tried_ = false;
    bool sync_ok_ = false;
    bool surface_checked_ = false;
    bool swap_bounds_frames_ = true;
    // Fences after the last frames presented, oldest first.
    GLsync frame_ends_[kFramesAhead] = {};
};

}  // namespace driver_common
