#include "engine/devices/input.h"

#include <SDL.h>

#include <cstring>
#include <deque>

#include "engine/devices/input_joystick.h"
#include "engine/devices/video.h"
#include "engine/platform/message_pump.h"
#include "engine/platform/window_layout.h"

namespace {

constexpr int kKeyCapsLock = 56, kKeyNumLock = 57, kKeyScrollLock = 58;

struct InputState {
    uint8_t live[256] = {};
    uint8_t snapshot[256] = {};
    // Indices 1, 2, 3: Caps Lock, Num Lock, Scroll Lock as of the last refresh.
    uint8_t toggles[4] = {};
    int mouse_x = 0;
    int mouse_y = 0;
    // Set by a motion event: the pointer's window pixel, mapped when read.
    bool pointer_in_window = false;
    int pointer_x = 0;
    int pointer_y = 0;
    uint8_t mouse_buttons[3] = {};
    std::deque<int> key_queue;
    std::deque<int> wheel_queue;
};

InputState& State() {
    static InputState state;
    return state;
}

int PopFront(std::deque<int>& queue) {
    if (queue.empty()) return 0;
    int value = queue.front();
    queue.pop_front();
    return value;
}

// The longest sleep between two pumps of a waiting loop.
constexpr int kIdleWaitMs = 100;

// Pumps until the queue holds an entry (or the wait is interrupted: 0). Without SDL's event loop nothing can
// ever arrive, so an empty queue then gives 0 instead of a hang.
int WaitFor(std::deque<int>& queue) {
    while (queue.empty() && !WaitsInterrupted()) {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return 0;
        PumpMessages();
        // Asleep until the next event, not polling: a game waiting for a key
        // costs no processor time.
        if (queue.empty()) WaitForMessages(kIdleWaitMs);
    }
    return PopFront(queue);
}

// The lock keys' toggle states as SDL tracks them (it toggles them on each
// real press and re-reads them when the window gains focus).
uint8_t LockState(SDL_Keymod mods, SDL_Keymod lock) { return (mods & lock) != 0 ? 1 : 0; }

}  // namespace

bool InitInput() {
    OpenJoysticks();
    return true;
}

void KeyDown(int sdl_keycode) {
    InputState& state = State();
    int code = KeyCodeFromSdl(sdl_keycode);
    state.live[code] = 1;
    state.key_queue.push_back(code);
}

void KeyUp(int sdl_keycode) { State().live[KeyCodeFromSdl(sdl_keycode)] = 0; }

void MouseMove(int x, int y) {
    InputState& state = State();
    state.pointer_in_window = false;
    state.mouse_x = x;
    state.mouse_y = y;
}

void PointerMoved(int window_x, int window_y) {
    InputState& state = State();
    state.pointer_in_window = true;
    state.pointer_x = window_x;
    state.pointer_y = window_y;
}

void MouseButtonDown(int button) {
    if (button >= MOUSE_LEFT && button <= MOUSE_RIGHT) State().mouse_buttons[button] = 1;
}

void MouseButtonUp(int button) {
    if (button >= MOUSE_LEFT && button <= MOUSE_RIGHT) State().mouse_buttons[button] = 0;
}

void MouseWheel(int delta) {
    if (delta > 0) State().wheel_queue.push_back(MOUSE_WHEEL_UP);
    if (delta < 0) State().wheel_queue.push_back(MOUSE_WHEEL_DOWN);
}

bool RefreshInput() {
    PumpMessages();
    InputState& state = State();
    SDL_Keymod mods = SDL_GetModState();
    state.toggles[1] = LockState(mods, KMOD_CAPS);
    state.toggles[2] = LockState(mods, KMOD_NUM);
    uint8_t scroll = LockState(mods, KMOD_SCROLL);
    bool scroll_changed = scroll != state.toggles[3];
    state.toggles[3] = scroll;
    // Scroll Lock drives the screenshot request: on, it keeps a capture
    // going; turned off, it ends one. While it stays off the request is left
    // alone, so an F12 press that arrived in this very pump is still served
    // by the next frame flip instead of being wiped out at once.
    if (scroll != 0 || scroll_changed) CaptureFlag() = scroll;
    std::memcpy(state.snapshot, state.live, sizeof(state.snapshot));
    PollJoysticks();
    return true;
}

bool IsKeyPressed(int code) {
    return code >= 0 && code < 256 && State().snapshot[code] != 0;
}

bool IsAnyKeyPressed() {
    const InputState& state = State();
    for (uint8_t key : state.snapshot) {
        if (key != 0) return true;
    }
    return false;
}

bool GetToggleState(int code) {
    const InputState& state = State();
    switch (code) {
        case kKeyCapsLock: return state.toggles[1] & 1;
        case kKeyNumLock: return state.toggles[2] & 1;
        case kKeyScrollLock: return state.toggles[3] & 1;
        default: return false;
    }
}

bool AreKeysLeft() { return !State().key_queue.empty(); }
int GetNumQueuedKeys() { return static_cast<int>(State().key_queue.size()); }
int PopKey() { return PopFront(State().key_queue); }
int WaitForKey() { return WaitFor(State().key_queue); }
void ClearKeyQueue() { State().key_queue.clear(); }

namespace {

void MousePosition(int* x, int* y) {
    const InputState& state = State();
    if (!state.pointer_in_window) {
        *x = state.mouse_x;
        *y = state.mouse_y;
        return;
    }
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    whole_scale::WindowToScreen(MainWindowLayout(width, height), width, height, state.pointer_x, state.pointer_y, x,
                                y);
}

}  // namespace

int GetMouseX() {
    int x = 0, y = 0;
    MousePosition(&x, &y);
    return x;
}

int GetMouseY() {
    int x = 0, y = 0;
    MousePosition(&x, &y);
    return y;
}

void SetMousePosition(int x, int y) {
    // Before the main window exists SDL warps within the window that has the
    // mouse, if any. The pointer goes to the middle of the screen pixel as the
    // window shows it (magnified, perhaps with a border).
    int window_x = x;
    int window_y = y;
    whole_scale::ScreenToWindow(MainWindowLayout(GetScreenWidth(), GetScreenHeight()), x, y, &window_x, &window_y);
    SDL_WarpMouseInWindow(GetMainWindow(), window_x, window_y);
    // The motion event of the warp may never come (headless runs), and the
    // game expects to read back where it put the cursor.
    MouseMove(x, y);
}

bool IsMouseButtonPressed(int button) {
    return button >= MOUSE_LEFT && button <= MOUSE_RIGHT && State().mouse_buttons[button] != 0;
}

int GetNumMouseWheelEvents() { return static_cast<int>(State().wheel_queue.size()); }
int WaitForMouseWheelEvent() { return WaitFor(State().wheel_queue); }
