/*
 * Maps the engine's key codes and KEY_ names to SDL keycodes through one constant table. Lookup by
 * code indexes the table directly, while lookup by name scans it. The pointers handed out point
 * into that static table, so they stay valid for the whole run and nobody frees them.
 */
#include "engine/platform/sdl_keys.h"

#include <cstring>

namespace {

// The row for code n must sit at index n - 1, without gaps, because SdlKeyForKeyCode indexes by
// position and never looks at the code field. A new key therefore goes at the end with the next
// code; inserting a row in the middle would shift the keys after it.
const SdlKeyBinding kBindings[] = {
    {1, "KEY_ESCAPE", SDLK_ESCAPE},
    {2, "KEY_F1", SDLK_F1},
    {3, "KEY_F2", SDLK_F2},
    {4, "KEY_F3", SDLK_F3},
    {5, "KEY_F4", SDLK_F4},
    {6, "KEY_F5", SDLK_F5},
    {7, "KEY_F6", SDLK_F6},
    {8, "KEY_F7", SDLK_F7},
    {9, "KEY_F8", SDLK_F8},
    {10, "KEY_F9", SDLK_F9},
    {11, "KEY_F10", SDLK_F10},
    {12, "KEY_F11", SDLK_F11},
    {13, "KEY_F12", SDLK_F12},
    {14, "KEY_TILDE", SDLK_BACKQUOTE},
    {15, "KEY_0", SDLK_0},
    {16, "KEY_1", SDLK_1},
    {17, "KEY_2", SDLK_2},
    {18, "KEY_3", SDLK_3},
    {19, "KEY_4", SDLK_4},
    {20, "KEY_5", SDLK_5},
    {21, "KEY_6", SDLK_6},
    {22, "KEY_7", SDLK_7},
    {23, "KEY_8", SDLK_8},
    {24, "KEY_9", SDLK_9},
    {25, "KEY_MINUS", SDLK_MINUS},
    {26, "KEY_EQUALS", SDLK_EQUALS},
    {27, "KEY_BACKSPACE", SDLK_BACKSPACE},
    {28, "KEY_TAB", SDLK_TAB},
    {29, "KEY_A", SDLK_a},
    {30, "KEY_B", SDLK_b},
    {31, "KEY_C", SDLK_c},
    {32, "KEY_D", SDLK_d},
    {33, "KEY_E", SDLK_e},
    {34, "KEY_F", SDLK_f},
    {35, "KEY_G", SDLK_g},
    {36, "KEY_H", SDLK_h},
    {37, "KEY_I", SDLK_i},
    {38, "KEY_J", SDLK_j},
    {39, "KEY_K", SDLK_k},
    {40, "KEY_L", SDLK_l},
    {41, "KEY_M", SDLK_m},
    {42, "KEY_N", SDLK_n},
    {43, "KEY_O", SDLK_o},
    {44, "KEY_P", SDLK_p},
    {45, "KEY_Q", SDLK_q},
    {46, "KEY_R", SDLK_r},
    {47, "KEY_S", SDLK_s},
    {48, "KEY_T", SDLK_t},
    {49, "KEY_U", SDLK_u},
    {50, "KEY_V", SDLK_v},
    {51, "KEY_W", SDLK_w},
    {52, "KEY_X", SDLK_x},
    {53, "KEY_Y", SDLK_y},
    {54, "KEY_Z", SDLK_z},
    {55, "KEY_SHIFT", SDLK_LSHIFT},
    {56, "KEY_CAPSLOCK", SDLK_CAPSLOCK},
    {57, "KEY_NUMLOCK", SDLK_NUMLOCKCLEAR},
    {58, "KEY_SCROLLOCK", SDLK_SCROLLLOCK},
    {59, "KEY_CTRL", SDLK_LCTRL},
    {60, "KEY_ALT", SDLK_LALT},
    {61, "KEY_SPACE", SDLK_SPACE},
    {62, "KEY_OPENBRACE", SDLK_LEFTBRACKET},
    {63, "KEY_CLOSEBRACE", SDLK_RIGHTBRACKET},
    {64, "KEY_SEMICOLON", SDLK_SEMICOLON},
    {65, "KEY_APOSTROPHE", SDLK_QUOTE},
    {66, "KEY_COMMA", SDLK_COMMA},
    {67, "KEY_PERIOD", SDLK_PERIOD},
    {68, "KEY_SLASH", SDLK_SLASH},
    {69, "KEY_BACKSLASH", SDLK_BACKSLASH},
    {70, "KEY_ENTER", SDLK_RETURN},
    {71, "KEY_INSERT", SDLK_INSERT},
    {72, "KEY_DELETE", SDLK_DELETE},
    {73, "KEY_HOME", SDLK_HOME},
    {74, "KEY_END", SDLK_END},
    {75, "KEY_PAGEUP", SDLK_PAGEUP},
    {76, "KEY_PAGEDOWN", SDLK_PAGEDOWN},
    {77, "KEY_UP", SDLK_UP},
    {78, "KEY_RIGHT", SDLK_RIGHT},
    {79, "KEY_DOWN", SDLK_DOWN},
    {80, "KEY_LEFT", SDLK_LEFT},
    {81, "KEY_NUM_0", SDLK_KP_0},
    {82, "KEY_NUM_1", SDLK_KP_1},
    {83, "KEY_NUM_2", SDLK_KP_2},
    {84, "KEY_NUM_3", SDLK_KP_3},
    {85, "KEY_NUM_4", SDLK_KP_4},
    {86, "KEY_NUM_5", SDLK_KP_5},
    {87, "KEY_NUM_6", SDLK_KP_6},
    {88, "KEY_NUM_7", SDLK_KP_7},
    {89, "KEY_NUM_8", SDLK_KP_8},
    {90, "KEY_NUM_9", SDLK_KP_9},
};

// Derived from the array, so the range check in SdlKeyForKeyCode follows when rows are added.
constexpr size_t kBindingCount = sizeof(kBindings) / sizeof(kBindings[0]);

}  // namespace

// The count is written unconditionally, so count must not be null.
const SdlKeyBinding* GetSdlKeyBindings(size_t* count) {
    *count = kBindingCount;
    return kBindings;
}

// Code 70 reads index 69, the KEY_ENTER row, and gives SDLK_RETURN.
SDL_Keycode SdlKeyForKeyCode(int code) {
    // Codes 0, 91 and negative ones stop here, before they could index outside the table.
    if (code < 1 || code > static_cast<int>(kBindingCount)) return SDLK_UNKNOWN;
    return kBindings[code - 1].key;
}

const SdlKeyBinding* FindSdlKeyBinding(const char* name) {
    if (name == nullptr) return nullptr;
    // Iterates by reference because the address of the row is returned; a copy would be gone after
    // the loop.
    for (const SdlKeyBinding& binding : kBindings) {
        if (std::strcmp(binding.name, name) == 0) return &binding;
    }
    return nullptr;
}
