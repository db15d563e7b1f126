// Keyboard, mouse and joystick state of the program, one set per process.
//
// The window's event handler feeds key and mouse events in (KeyDown, MouseMove
// ...); RefreshInput takes the snapshot that key queries read and polls the
// joysticks. Queries never pump window messages themselves, except the two
// blocking waits (WaitForKey, WaitForMouseWheelEvent) and RefreshInput; a
// caller that must see the newest events calls PumpMessages
// (engine/platform/message_pump.h) first.
#pragma once

#include <cstdint>

// Mouse buttons as MouseButtonDown receives them, and the wheel entries.
enum MouseButton { MOUSE_LEFT = 0, MOUSE_MIDDLE = 1, MOUSE_RIGHT = 2 };
enum MouseWheelEntry { MOUSE_WHEEL_UP = 3, MOUSE_WHEEL_DOWN = 4 };

enum JoystickAxis {
    JOYSTICK_AXIS_X = 0,
    JOYSTICK_AXIS_Y = 1,
    JOYSTICK_AXIS_Z = 2,
    JOYSTICK_AXIS_R = 3,
    JOYSTICK_AXIS_U = 4,
    JOYSTICK_AXIS_V = 5,
    JOYSTICK_MAX_AXIS = 5,
};

enum Player { PLAYER_1 = 0, PLAYER_2 = 1, PLAYER_3 = 2, PLAYER_4 = 3 };
constexpr int kNumPlayers = 4;

// A player's keys, in the order of PlayerKeys::keys.
enum PlayerKey {
    PLAYER_KEY_MENU = 4,
    PLAYER_KEY_UP = 5,
    PLAYER_KEY_DOWN = 6,
    PLAYER_KEY_LEFT = 7,
    PLAYER_KEY_RIGHT = 8,
    PLAYER_KEY_A = 9,
    PLAYER_KEY_B = 10,
    PLAYER_KEY_X = 11,
    PLAYER_KEY_Y = 12,
};
constexpr int kNumPlayerKeys = 9;

struct PlayerKeys {
    // Key codes for menu, up, down, left, right, a, b, x, y; -1 for none.
    int keys[kNumPlayerKeys];
    bool allow_keyboard;
    bool allow_joypad;
    // The joystick that moves this player (-1 for none); the player's own
    // number until start-up sets it.
    int joypad;

    // The code of a PLAYER_KEY_ constant, or -1 outside PLAYER_KEY_MENU ..
    // PLAYER_KEY_Y.
    int Get(int player_key) const {
        int slot = player_key - PLAYER_KEY_MENU;
        return slot >= 0 && slot < kNumPlayerKeys ? keys[slot] : -1;
    }
};

// --- Start-up and events -------------------------------------------------

// Opens every joystick SDL finds (starting its game-controller layer and
// loading system/gamecontrollerdb.txt of the working directory the first
// time). Never fails; calling it again forgets the joysticks seen so far and
// reopens those present.
bool InitInput();

// Key events carry SDL keycodes (SDL_Keycode); a key without a KEY_ code is
// code 0 and is held, queued and released like any other. Auto-repeats come
// as further KeyDown calls and queue further copies.
void KeyDown(int sdl_keycode);
void KeyUp(int sdl_keycode);
// The pointer at screen pixel (x, y), as SetMousePosition puts it.
void MouseMove(int x, int y);
// The pointer at window pixel (x, y) of the main window, as its motion
// events say. It is read as the screen pixel under that point as the window
// shows the screen at the time of reading, kept on the screen (0 while the
// screen has no size): a motion that came before the game set its screen,
// or before the window or the screen changed size, still reads right.
void PointerMoved(int window_x, int window_y);
// MOUSE_LEFT, MOUSE_MIDDLE or MOUSE_RIGHT; other numbers are ignored.
void MouseButtonDown(int button);
void MouseButtonUp(int button);
// Signed wheel delta (120 per notch): one entry per call, whatever its size.
void MouseWheel(int delta);

// Pumps messages, reads the lock states, snapshots the keys and polls the
// joysticks. Also copies Scroll Lock into the screenshot request flag while
// it is on or when it has just changed, so that an F12 request made while it
// stays off is left for the next frame flip to serve. Always true.
bool RefreshInput();

// --- Keys ---------------------------------------------------------------

// The KEY_ code of an SDL keycode, 0 for keys without one.
int KeyCodeFromSdl(int sdl_keycode);

// Snapshot of the last refresh; false for codes outside 0..255.
bool IsKeyPressed(int code);
// Any of the 256 snapshot entries, code 0 included.
bool IsAnyKeyPressed();
// KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLOCK: whether the lock was on at the
// last refresh; false for any other key.
bool GetToggleState(int code);

// The key queue: one entry per press, auto-repeats included, kept across
// games until read.
bool AreKeysLeft();
int GetNumQueuedKeys();
// Removes and returns the oldest entry; 0 when the queue is empty.
int PopKey();
// Pumps messages until a key is queued, then pops it. Without SDL's event
// loop nothing can ever arrive, and an empty queue gives 0 at once.
int WaitForKey();
void ClearKeyQueue();

// The character a key types: "a", "A", "%" ...; "" for keys that type none.
const char* GetKeyString(int code, bool shift);

// --- Mouse --------------------------------------------------------------

int GetMouseX();
int GetMouseY();
// Moves the system cursor to a client-area point of the main window.
void SetMousePosition(int x, int y);
// False for buttons other than 0, 1, 2.
bool IsMouseButtonPressed(int button);
int GetNumMouseWheelEvents();
// Pumps messages until a wheel entry is queued, then pops it (3 or 4); 0 as
// for WaitForKey.
int WaitForMouseWheelEvent();

// --- Joysticks (values of the last refresh) --------------------------------
//
// A pad SDL has a mapping for (its own database, system/gamecontrollerdb.txt,
// SDL_GAMECONTROLLERCONFIG) is read in the standard order, the same on every
// such pad:
//   buttons 0 A, 1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 7 left stick,
//           8 right stick, 9 left shoulder, 10 right shoulder, 11 d-pad up,
//           12 d-pad down, 13 d-pad left, 14 d-pad right (then 15 misc,
//           16-19 paddles, 20 touchpad on pads that have them);
//   axes    0 left stick X, 1 left stick Y, 2 right stick X, 3 right stick Y
//           (-1 .. 1, up and left negative), 4 left trigger, 5 right
//           trigger (0 released .. 1 fully pressed).
// Other pads, and every pad under JOYSTICK_LAYOUT_RAW, keep the device's own
// numbering, and their first hat is their d-pad.

enum JoystickLayout { JOYSTICK_LAYOUT_STANDARD, JOYSTICK_LAYOUT_RAW };
// Takes effect for pads opened afterwards (InitInput reopens them all).
void SetJoystickLayout(JoystickLayout layout);
JoystickLayout GetJoystickLayout();

// Every joystick seen during the run, present or not (see input_joystick.h).
int GetNumJoysticks();
// Whether the joystick is read in the standard order.
bool IsJoystickMapped(int joystick);
// The d-pad as -1, 0 or 1 on each axis (down and right positive); 0, 0 for an
// invalid joystick.
void GetJoystickDpad(int joystick, int* dx, int* dy);
// 0 for a joystick that does not exist.
int GetNumJoystickAxes(int joystick);
int GetNumJoystickButtons(int joystick);
// -1 .. 1; 0 for an invalid joystick or an axis outside 0..5.
float GetJoystickAxis(int joystick, int axis);
// False for an invalid joystick or a button outside 0..31.
bool IsJoystickButtonPressed(int joystick, int button);

// --- Player keys ------------------------------------------------------------

// Stores one player's keys; players outside 0..3 are ignored.
void SetPlayerKeys(int player, const int keys[kNumPlayerKeys], bool allow_keyboard,
                   bool allow_joypad);
// The joystick of a player (-1: none); players outside 0..3 are ignored.
void SetPlayerJoypad(int player, int joystick);
// nullptr for a player outside 0..3. Until SetPlayerKeys: no keys (-1)
// and neither keyboard nor joypad allowed.
const PlayerKeys* GetPlayerKeys(int player);
