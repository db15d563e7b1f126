// The characters the keys type on a US keyboard, for GetKeyString.
#include "engine/devices/input.h"

namespace {

// One key outside the letter and digit ranges, with its text without and with Shift.
struct KeyStrings {
    int code;
    const char* plain;
    const char* shifted;
};

// Letters and digits are computed; everything else is listed.
const KeyStrings kSymbols[] = {
    {14, "`", "~"},  {25, "-", "_"},  {26, "=", "+"},  {61, " ", " "},
    {62, "[", "{"},  {63, "]", "}"},  {64, ";", ":"},  {65, "'", "\""},
    {66, ",", "<"},  {67, ".", ">"},  {68, "/", "?"},  {69, "\\", "|"},
};

// Each range must stay contiguous, because GetKeyString uses the distance from its first code as
// an array index.
constexpr int kKey0 = 15, kKey9 = 24, kKeyA = 29, kKeyZ = 54, kKeyNum0 = 81, kKeyNum9 = 90;

const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Ordered by the digit on the key, so the 0 key's ")" comes first.
const char* const kShiftedDigits[] = {")", "!", "@", "#", "$", "%", "^", "&", "*", "("};
const char* const kLower[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                              "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
const char* const kUpper[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                              "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

}  // namespace

// Code 17 with Shift is 17 - 15 = 2, which gives "@". The results are string literals, so callers
// must not free them.
const char* GetKeyString(int code, bool shift) {
    if (code >= kKeyA && code <= kKeyZ) return (shift ? kUpper : kLower)[code - kKeyA];
    if (code >= kKey0 && code <= kKey9) return (shift ? kShiftedDigits : kDigits)[code - kKey0];
    // Keypad digits ignore Shift.
    if (code >= kKeyNum0 && code <= kKeyNum9) return kDigits[code - kKeyNum0];
    for (const KeyStrings& key : kSymbols) {
        if (key.code == code) return shift ? key.shifted : key.plain;
    }
    return "";
}
