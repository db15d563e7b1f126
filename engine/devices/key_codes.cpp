/*
 * Holds the fixed table that pairs each KEY_ name with its number. GetKeyNames hands out the whole
 * table for callers that go through it, and KeyNameToCode searches the same table for one name, so
 * both agree on every code.
 */
#include "engine/devices/key_codes.h"

#include <cstring>

namespace {

// The codes run from 1 to 90 without gaps or duplicates; 0 is left out because KeyCodeFromSdl
// returns it for keys without a code. Other sources repeat some numbers as their own constants,
// such as 29 for KEY_A in the key strings and 56 for Caps Lock in the input state, so renumbering
// here means changing those too.
const KeyName kKeyNames[] = {
    {"KEY_ESCAPE", 1},      {"KEY_F1", 2},          {"KEY_F2", 3},         {"KEY_F3", 4},
    {"KEY_F4", 5},          {"KEY_F5", 6},          {"KEY_F6", 7},         {"KEY_F7", 8},
    {"KEY_F8", 9},          {"KEY_F9", 10},         {"KEY_F10", 11},       {"KEY_F11", 12},
    {"KEY_F12", 13},        {"KEY_TILDE", 14},      {"KEY_0", 15},         {"KEY_1", 16},
    {"KEY_2", 17},          {"KEY_3", 18},          {"KEY_4", 19},         {"KEY_5", 20},
    {"KEY_6", 21},          {"KEY_7", 22},          {"KEY_8", 23},         {"KEY_9", 24},
    {"KEY_MINUS", 25},      {"KEY_EQUALS", 26},     {"KEY_BACKSPACE", 27}, {"KEY_TAB", 28},
    {"KEY_A", 29},          {"KEY_B", 30},          {"KEY_C", 31},         {"KEY_D", 32},
    {"KEY_E", 33},          {"KEY_F", 34},          {"KEY_G", 35},         {"KEY_H", 36},
    {"KEY_I", 37},          {"KEY_J", 38},          {"KEY_K", 39},         {"KEY_L", 40},
    {"KEY_M", 41},          {"KEY_N", 42},          {"KEY_O", 43},         {"KEY_P", 44},
    {"KEY_Q", 45},          {"KEY_R", 46},          {"KEY_S", 47},         {"KEY_T", 48},
    {"KEY_U", 49},          {"KEY_V", 50},          {"KEY_W", 51},         {"KEY_X", 52},
    {"KEY_Y", 53},          {"KEY_Z", 54},          {"KEY_SHIFT", 55},     {"KEY_CAPSLOCK", 56},
    {"KEY_NUMLOCK", 57},    {"KEY_SCROLLOCK", 58},  {"KEY_CTRL", 59},      {"KEY_ALT", 60},
    {"KEY_SPACE", 61},      {"KEY_OPENBRACE", 62},  {"KEY_CLOSEBRACE", 63}, {"KEY_SEMICOLON", 64},
    {"KEY_APOSTROPHE", 65}, {"KEY_COMMA", 66},      {"KEY_PERIOD", 67},    {"KEY_SLASH", 68},
    {"KEY_BACKSLASH", 69},  {"KEY_ENTER", 70},      {"KEY_INSERT", 71},    {"KEY_DELETE", 72},
    {"KEY_HOME", 73},       {"KEY_END", 74},        {"KEY_PAGEUP", 75},    {"KEY_PAGEDOWN", 76},
    {"KEY_UP", 77},         {"KEY_RIGHT", 78},      {"KEY_DOWN", 79},      {"KEY_LEFT", 80},
    {"KEY_NUM_0", 81},      {"KEY_NUM_1", 82},      {"KEY_NUM_2", 83},     {"KEY_NUM_3", 84},
    {"KEY_NUM_4", 85},      {"KEY_NUM_5", 86},      {"KEY_NUM_6", 87},     {"KEY_NUM_7", 88},
    {"KEY_NUM_8", 89},      {"KEY_NUM_9", 90},
};

}  // namespace

// The count is written unconditionally, so the pointer must not be null. The table is static and
// stays owned by this code.
const KeyName* GetKeyNames(size_t* count) {
    *count = sizeof(kKeyNames) / sizeof(kKeyNames[0]);
    return kKeyNames;
}

// The match is exact and case-sensitive: "KEY_A" gives 29, "key_a" gives -1. Failure is -1 rather
// than 0, since 0 stands for a key without a code.
int KeyNameToCode(const char* name) {
    // strcmp must not be given a null pointer, so null is answered as an unknown name.
    if (name == nullptr) return -1;
    for (const KeyName& key : kKeyNames) {
        if (std::strcmp(key.name, name) == 0) return key.code;
    }
    return -1;
}
