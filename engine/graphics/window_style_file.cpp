// Reading and writing .rws window style files, field by field,
// little-endian. Every size is checked against the bytes left in the file
// before anything is allocated for it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/graphics/counted_input.h"
#include "engine/graphics/window_style.h"
#include "engine/storage/file_system.h"

namespace {

// Loading checks the header, reads nine bitmaps into local surfaces and moves them into the style
// only when all have arrived; Load then makes the driver images from them. Saving measures the
// bitmaps, fills one buffer of that size and passes it on in a single call. Both directions use
// the same byte positions, so a layout change must be made in both.
constexpr int kHeaderSize = 64;

bool ReadBitmap(CountedInput& input, int width, int height, CSurface* out) {
    // Widened before multiplying, as the byte count of a large bitmap could overflow an int.
    const int64_t size = static_cast<int64_t>(width) * height * 4;
    if (!input.Has(size)) return false;
    CSurface bitmap(width, height);
    if (!bitmap.IsValid() || !input.Read(bitmap.GetPixels(), size)) return false;
    *out = std::move(bitmap);
    return true;
}

}  // namespace

bool CWindowStyle::LoadBitmaps(IFileSystem& file_system, const std::string& path) {
    std::unique_ptr<IFile> file(file_system.Open(path.c_str(), FILE_READ));
    if (!file) {
        std::printf("Could not open windowstyle file: %s\n", path.c_str());
        return false;
    }
    CountedInput input(*file);
    uint8_t header[kHeaderSize];
    if (!input.Read(header, kHeaderSize)) return false;
    if (std::memcmp(header, ".rws", 4) != 0) {
        std::printf("Invalid signature in windowstyle header...\n");
        return false;
    }
    const int version = GetU16(header + 4);
    if (version != 1 && version != 2) {
        std::printf("Invalid version in windowstyle header... [%d]\n", version);
        return false;
    }
    // Used by version 1 only. Being one byte it is at most 255, so it needs no test against
    // kMaxBitmapSize.
    const int edge_size = header[6];
    CSurface bitmaps[BITMAP_COUNT];
    try {
        for (CSurface& bitmap : bitmaps) {
            int width = edge_size, height = edge_size;
            if (version == 2) {
                uint8_t size[4];
                if (!input.Read(size, 4)) return false;
                width = GetU16(size);
                height = GetU16(size + 2);
                if (width > kMaxBitmapSize || height > kMaxBitmapSize) return false;
            }
            if (!ReadBitmap(input, width, height, &bitmap)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    // Nothing below can return early, so the style changes as a whole. The old images go first
    // because they show the bitmaps being replaced.
    DestroyImages();
    for (int i = 0; i < BITMAP_COUNT; ++i) bitmaps_[i] = std::move(bitmaps[i]);
    background_mode_ = header[7];
    for (int i = 0; i < 4; ++i) {
        // Colours fill bytes 8 to 23 and offsets 24 to 27: for i = 2 the colour starts at byte 16
        // and the offset is byte 26.
        const uint8_t* c = header + 8 + 4 * i;
        gradient_[i] = PixelRGBA{c[0], c[1], c[2], c[3]};
        offsets_[i] = header[24 + i];
    }
    return true;
}

// If only the images fail, this returns false but the newly loaded bitmaps and settings stay.
bool CWindowStyle::Load(IFileSystem& file_system, const std::string& path) {
    return LoadBitmaps(file_system, path) && CreateImages();
}

bool CWindowStyle::Save(IFileSystem& file_system, const std::string& path) const {
    // Made whole in memory and handed over at once, so a failed write never
    // leaves a style file half overwritten.
    std::vector<uint8_t> bytes;
    try {
        size_t total = kHeaderSize;
        for (const CSurface& bitmap : bitmaps_) {
            // Keeps saved files loadable and the total within an int: nine bitmaps of 4096 × 4096
            // come to 603979876 bytes with headers.
            if (bitmap.GetWidth() > kMaxBitmapSize || bitmap.GetHeight() > kMaxBitmapSize) return false;
            total += 4 + static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4;
        }
        // The zero fill also sets the bytes not written below, such as the edge size at byte 6,
        // which version 2 does not use.
        bytes.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(bytes.data(), ".rws", 4);
    PutU16(bytes.data() + 4, 2);
    bytes[7] = background_mode_;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(bytes.data() + 8 + 4 * i, &gradient_[i], 4);
        bytes[24 + i] = offsets_[i];
    }
    uint8_t* out = bytes.data() + kHeaderSize;
    for (const CSurface& bitmap : bitmaps_) {
        PutU16(out, bitmap.GetWidth());
        PutU16(out + 2, bitmap.GetHeight());
        out += 4;
        const size_t size = static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4;
        // An empty bitmap writes just its two sizes, and memcpy must not be given a null pointer.
        if (size != 0) std::memcpy(out, bitmap.GetPixels(), size);
        out += size;
    }
    return file_system.ReplaceContents(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}
