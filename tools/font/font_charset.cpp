/*
 * Builds each charset's table of 256 code points by layering: ASCII is the base, Latin-1 extends a
 * copy of it, and Windows-1252 extends a copy of Latin-1. The finished tables sit in one constant
 * array, so a pointer returned by the lookup stays valid while the program runs.
 */
#include "tools/font/font_charset.h"

namespace {

// Windows-1252's bytes 128-159, where Latin-1 has control characters; 0 for
// the five bytes it leaves undefined.
constexpr uint32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::array<uint32_t, 256> Ascii() {
    // The braces zero all entries, so a byte no loop sets stays 0, an empty character.
    std::array<uint32_t, 256> points{};
    for (uint32_t code = 32; code < 127; ++code) points[code] = code;
    return points;
}

std::array<uint32_t, 256> Latin1() {
    std::array<uint32_t, 256> points = Ascii();
    for (uint32_t code = 160; code < 256; ++code) points[code] = code;
    return points;
}

std::array<uint32_t, 256> Windows1252() {
    std::array<uint32_t, 256> points = Latin1();
    // Byte 128 becomes 0x20AC; byte 129 reads a 0 and stays empty.
    for (uint32_t code = 128; code < 160; ++code) points[code] = kWindows1252High[code - 128];
    return points;
}

const FontCharset kCharsets[] = {
    {"latin1", "bytes 32-126 ASCII, 160-255 Latin-1 (U+00A0-U+00FF); 0-31 and 127-159 empty", Latin1()},
    {"cp1252", "bytes 32-126 ASCII, 128-159 Windows-1252 (euro sign, curly quotes, dashes...), 160-255 Latin-1; 0-31, 127 and the five unused bytes empty",
     Windows1252()},
    {"ascii", "bytes 32-126 ASCII; the others empty", Ascii()},
};

}  // namespace

const FontCharset* FindFontCharset(const std::string& name) {
    for (const FontCharset& charset : kCharsets)
        if (name == charset.name) return &charset;
    return nullptr;
}

// Written out by hand, so it must change together with kCharsets.
const char* FontCharsetNames() { return "latin1, cp1252, ascii"; }
