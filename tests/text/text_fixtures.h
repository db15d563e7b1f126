// Builders of .rfn and .rws file bytes and of small fonts for the text tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"

namespace text_test {

using Bytes = std::vector<uint8_t>;

inline void AddU16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

struct RfnCharacter {
    int width = 0;
    int height = 0;
    Bytes pixels;  // one byte per pixel (version 1) or four (version 2)
};

inline Bytes RfnFile(int version, const std::vector<RfnCharacter>& characters, int count = -1) {
    Bytes bytes = {'.', 'r', 'f', 'n'};
    AddU16(bytes, version);
    AddU16(bytes, count < 0 ? static_cast<int>(characters.size()) : count);
    bytes.resize(256, 0);
    for (const RfnCharacter& c : characters) {
        AddU16(bytes, c.width);
        AddU16(bytes, c.height);
        bytes.resize(bytes.size() + 28, 0);
        bytes.insert(bytes.end(), c.pixels.begin(), c.pixels.end());
    }
    return bytes;
}

inline CSurface Filled(int width, int height, PixelRGBA color) {
    CSurface surface(width, height);
    surface.Fill(color);
    return surface;
}

// A font of count characters, all zero-size but those given.
inline std::vector<CSurface> Characters(int count, const std::vector<std::pair<int, CSurface>>& set) {
    std::vector<CSurface> characters(static_cast<size_t>(count));
    for (const auto& [index, surface] : set) characters[static_cast<size_t>(index)] = surface;
    return characters;
}

}  // namespace text_test
