// Reading and writing .rfn font files, field by field, little-endian. Every
// count and size is checked against the bytes left in the file before
// anything is allocated for it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/graphics/counted_input.h"
#include "engine/graphics/font.h"
#include "engine/storage/file_system.h"

namespace {

constexpr int kHeaderSize = 256;
constexpr int kCharacterHeaderSize = 32;

// Fills a local vector and hands it to out only at the end, so a file that fails halfway leaves
// out as it was.
bool ReadCharacters(IFile& file, std::vector<CSurface>* out) {
    CountedInput input(file);
    uint8_t header[kHeaderSize];
    if (!input.Read(header, kHeaderSize)) return false;

    const int version = GetU16(header + 4);
    const int count = GetU16(header + 6);
    if (std::memcmp(header, ".rfn", 4) != 0) {
        std::printf("Invalid signature in font header...\n");
        return false;
    }
    if (version != 1 && version != 2) {
        std::printf("Invalid version in font header... [%d]\n", version);
        return false;
    }
    if (count == 0) {
        std::printf("Invalid number of characters in font header... [%d]\n", count);
        return false;
    }
    // Every character has at least its header.
    if (!input.Has(static_cast<int64_t>(count) * kCharacterHeaderSize)) return false;

    std::vector<CSurface> characters(static_cast<size_t>(count));
    // A 16 x 16 character takes 256 bytes in version 1 and 1024 in version 2.
    const int bytes_per_pixel = version == 1 ? 1 : 4;
    std::vector<uint8_t> alpha;
    for (int i = 0; i < count; ++i) {
        uint8_t block[kCharacterHeaderSize];
        if (!input.Read(block, kCharacterHeaderSize)) return false;
        const int width = GetU16(block);
        const int height = GetU16(block + 2);
        // Checked before the size is used: the limit keeps one character to 4096 x 4096 x 4 bytes,
        // 64 MiB.
        if (width > CFont::kMaxCharacterSize || height > CFont::kMaxCharacterSize) {
            std::printf("Character %d is too big.... [%d x %d]\n", i, width, height);
            return false;
        }
        const int64_t size = static_cast<int64_t>(width) * height * bytes_per_pixel;
        // Tested before the surface is made, so a short file cannot cause a large allocation with
        // its header alone.
        if (!input.Has(size)) return false;
        CSurface character(width, height);
        if (!character.IsValid()) return false;
        if (version == 2) {
            if (!input.Read(character.GetPixels(), size)) return false;
        } else {
            // The buffer is declared outside the loop so that its memory is reused from character
            // to character.
            alpha.resize(static_cast<size_t>(size));
            if (!input.Read(alpha.data(), size)) return false;
            PixelRGBA* pixels = character.GetPixels();
            // The file stores only coverage; white lets the mask colour given when drawing decide
            // the text colour.
            for (size_t p = 0; p < alpha.size(); ++p) pixels[p] = PixelRGBA{255, 255, 255, alpha[p]};
        }
        characters[static_cast<size_t>(i)] = std::move(character);
    }
    *out = std::move(characters);
    return true;
}

}  // namespace

bool CFont::LoadCharacters(IFileSystem& file_system, const std::string& path) {
    std::unique_ptr<IFile> file(file_system.Open(path.c_str(), FILE_READ));
    if (!file) {
        std::printf("Could not open font file: %s\n", path.c_str());
        return false;
    }
    std::vector<CSurface> characters;
    bool read;
    try {
        // The vectors sized from the file can throw; that becomes an ordinary failure here,
        // without a message.
        read = ReadCharacters(*file, &characters);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    if (!read) return false;
    // Reached only after a full read, which is why a failure keeps the old characters and images.
    SetCharacters(std::move(characters));
    return true;
}

// If the read succeeds but Initialize fails, the result is false although the new characters have
// already replaced the old ones.
bool CFont::Load(IFileSystem& file_system, const std::string& path) {
    return LoadCharacters(file_system, path) && Initialize();
}

bool CFont::Save(IFileSystem& file_system, const std::string& path) const {
    // The header's count is a 16-bit field, and ReadCharacters refuses a count of 0, so an empty
    // font is not written.
    if (characters_.empty() || characters_.size() > static_cast<size_t>(kMaxCharacterCount)) {
        std::printf("Could not save font file %s: %d characters do not fit the format\n", path.c_str(),
                    GetNumCharacters());
        return false;
    }
    // The whole file is made in memory and handed over at once, so a failed
    // write never leaves a font file half overwritten.
    std::vector<uint8_t> bytes;
    try {
        size_t total = kHeaderSize;
        for (const CSurface& c : characters_) {
            // The same limit as in ReadCharacters, so no file is written that it would turn down
            // for its character size.
            if (c.GetWidth() > kMaxCharacterSize || c.GetHeight() > kMaxCharacterSize) return false;
            // Two characters of 8 x 8 give 256 + 2 x (32 + 256) = 832 bytes.
            total += kCharacterHeaderSize + static_cast<size_t>(c.GetWidth()) * c.GetHeight() * 4;
        }
        // ReplaceContents is given the length as an int, so a larger total could not be passed on.
        if (total > static_cast<size_t>(INT32_MAX)) return false;
        // The zeros also fill the header bytes that no field below sets.
        bytes.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(bytes.data(), ".rfn", 4);
    PutU16(bytes.data() + 4, 2);
    PutU16(bytes.data() + 6, GetNumCharacters());
    uint8_t* out = bytes.data() + kHeaderSize;
    for (const CSurface& c : characters_) {
        PutU16(out, c.GetWidth());
        PutU16(out + 2, c.GetHeight());
        // Steps over the whole 32-byte header though only its first 4 bytes are set; the pixels
        // start after it.
        out += kCharacterHeaderSize;
        const size_t size = static_cast<size_t>(c.GetWidth()) * c.GetHeight() * 4;
        // An empty character may have no pixel array, and memcpy must not be given a null pointer.
        if (size != 0) std::memcpy(out, c.GetPixels(), size);
        out += size;
    }
    return file_system.ReplaceContents(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}
