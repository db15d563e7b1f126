// Builders of .rfn and .rws file bytes and of small fonts for the text tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "tests/map/memory_file_system.h"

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

// Reads bytes as the file name with the given load step of resource;
// *printed gets what the load printed.
template <class Resource>
bool LoadFileBytes(Resource& resource, bool (Resource::*load)(IFileSystem&, const std::string&), const char* name,
                   const Bytes& bytes, std::string* printed) {
    MemoryFileSystem files;
    files.files[name] = bytes;
    testing::internal::CaptureStdout();
    const bool loaded = (resource.*load)(files, name);
    *printed = testing::internal::GetCapturedStdout();
    return loaded;
}

}  // namespace text_test
