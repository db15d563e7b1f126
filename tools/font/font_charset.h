// Which character each of a bitmap font's 256 bytes shows. Game text is 8-bit
// (a script string's characters narrowed to their low byte), so a font made
// for a game decides once which characters those bytes stand for.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct FontCharset {
    const char* name;
    const char* summary;  // "bytes 32-126 ASCII, ..." for the tool's report
    // The Unicode code point of each byte, 0 for an empty character.
    std::array<uint32_t, 256> code_points;
};

// "latin1" (the default), "cp1252" or "ascii"; null for another name.
const FontCharset* FindFontCharset(const std::string& name);
// The names FindFontCharset knows, for messages: "latin1, cp1252, ascii".
const char* FontCharsetNames();
