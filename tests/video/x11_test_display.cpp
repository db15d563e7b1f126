/*
 * Gives tests a window manager in a forked child process and reads a window's pixels back from the
 * X server. The child claims the root window, sends one byte through a pipe to say whether that
 * worked, then answers window requests in an endless loop, remembering the place of each window it
 * makes full screen. The parent waits for that byte, so the manager is in charge before the caller
 * goes on.
 */
#include "tests/video/x11_test_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

namespace talvek_test {

namespace {

// The channel under a mask, as a byte.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
    // A mask without bits would keep the loop below from ever ending properly.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // For mask 0xFF00 and pixel 0x123456 the shift is 8 and the result 0x34.
    return static_cast<uint8_t>((pixel & mask) >> shift);
}

bool g_other_manager = false;

int NoteOtherManager(Display*, XErrorEvent* event) {
    // Other errors, such as a request for a window that has just gone, are dropped; Xlib's default
    // handler would end the process.
    if (event->error_code == BadAccess) g_other_manager = true;
    return 0;
}

struct Place {
    int x, y;
    unsigned width, height;
};

void SetFullScreen(Display* display, Window window, bool on, std::map<Window, Place>* saved) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (on) {
        Window root;
        Place place;
        unsigned border, depth;
        XGetGeometry(display, window, &root, &place.x, &place.y, &place.width, &place.height, &border, &depth);
        // emplace keeps an existing entry, so a second request to add full screen does not
        // overwrite the old place with the full-screen one.
        saved->emplace(window, place);
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&full), 1);
    } else {
        auto it = saved->find(window);
        if (it != saved->end()) {
            XMoveResizeWindow(display, window, it->second.x, it->second.y, it->second.width, it->second.height);
            saved->erase(it);
        }
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    }
}

// Runs in the child: becomes the display's window manager, tells the parent
// through ready whether that worked, then serves the windows.
[[noreturn]] void ManageWindows(int ready) {
    Display* display = XOpenDisplay(nullptr);
    char ok = 0;
    if (display) {
        XSetErrorHandler(NoteOtherManager);
        XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
        // Errors arrive asynchronously: the server refuses a second client this redirect mask with
        // BadAccess, and only after this round trip is g_other_manager sure to show it.
        XSync(display, False);
        ok = g_other_manager ? 0 : 1;
    }
    if (write(ready, &ok, 1) != 1 || !ok) _exit(0);
    close(ready);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    std::map<Window, Place> saved;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
            // The server only passes redirected requests on; without the calls below the window
            // would stay unmapped or unchanged.
            case MapRequest:
                XMapWindow(display, event.xmaprequest.window);
                break;
            case ConfigureRequest: {
                const XConfigureRequestEvent& r = event.xconfigurerequest;
                XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
                XConfigureWindow(display, r.window, static_cast<unsigned>(r.value_mask), &changes);
                break;
            }
            case ClientMessage: {
                const XClientMessageEvent& m = event.xclient;
                if (m.message_type != state) break;
                if (static_cast<Atom>(m.data.l[1]) != full && static_cast<Atom>(m.data.l[2]) != full) break;
                const long action = m.data.l[0];  // 0 remove, 1 add, 2 toggle
                // An entry in saved marks a window as full screen, so a toggle turns it on when
                // there is none and off otherwise.
                const bool on = action == 1 || (action == 2 && saved.count(m.window) == 0);
                SetFullScreen(display, m.window, on, &saved);
                break;
            }
            default:
                break;
        }
        XFlush(display);
    }
}

}  // namespace

bool StartMinimalWindowManager(std::string* error) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        *error = "pipe failed";
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal only covers a parent that ends after prctl; a changed parent id shows
        // that it had already gone.
        if (getppid() != parent) _exit(0);
        close(pipe_ends[0]);
        ManageWindows(pipe_ends[1]);
    }
    // With this write end still open, read would wait forever if the child died without writing;
    // once closed, read returns 0 and the start counts as failed.
    close(pipe_ends[1]);
    char ok = 0;
    const bool started = child > 0 && read(pipe_ends[0], &ok, 1) == 1 && ok == 1;
    close(pipe_ends[0]);
    if (!started) *error = "the display cannot be opened, or another window manager runs";
    return started;
}

bool ReadX11Window(SDL_Window* window, int width, int height, std::vector<PixelRGBA>* out, std::string* error) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        *error = "not an X11 window";
        return false;
    }
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        *error = "XGetImage failed";
        return false;
    }
    out->assign(static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 255});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            (*out)[static_cast<size_t>(y) * width + x] = PixelRGBA{
                Channel(p, image->red_mask), Channel(p, image->green_mask), Channel(p, image->blue_mask), 255};
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace talvek_test
