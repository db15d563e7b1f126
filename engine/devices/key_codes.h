// The engine's key codes (the KEY_ script constants) and their names.
#pragma once

#include <cstddef>

struct KeyName {
    const char* name;  // "KEY_ESCAPE"
    int code;          // 1
};

// Every KEY_ constant, in code order.
const KeyName* GetKeyNames(size_t* count);

// The code of a KEY_ constant name (exact case), or -1 for any other text.
int KeyNameToCode(const char* name);
