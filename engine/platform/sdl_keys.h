// The SDL key that stands for each of the engine's key codes (KEY_ESCAPE 1 …
// KEY_NUM_9 90). Input turns SDL keys into key codes with the inverse of this
// table; the unattended input feed turns key names into SDL key events with it.
// Where two SDL keys share one code (left and right Shift, Ctrl, Alt), the
// table names the left one.
#pragma once

#include <SDL.h>

#include <cstddef>

struct SdlKeyBinding {
    int code;          // 1 … 90, the KEY_ constant's value
    const char* name;  // "KEY_ESCAPE"
    SDL_Keycode key;   // SDLK_ESCAPE
};

// Every key code, in code order.
const SdlKeyBinding* GetSdlKeyBindings(size_t* count);

// The SDL key of a key code, or SDLK_UNKNOWN for a code without one.
SDL_Keycode SdlKeyForKeyCode(int code);

// The binding of a KEY_ name (exact case), or nullptr.
const SdlKeyBinding* FindSdlKeyBinding(const char* name);
