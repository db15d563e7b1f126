/*
 * Plays 8-bit FLIC animations as an endless loop. Open reads the header, finds the first two
 * frames and clears the index canvas; it must succeed before any frame is read. Each read then
 * decodes one frame onto the canvas and palette kept from the previous call and expands the result
 * to 32-bit pixels. Frames may store only changes, so they have to be decoded in file order.
 */
#include "engine/graphics/flic_animation.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/graphics/flic_chunks.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kFrameHeaderSize = 16;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Widens each byte before shifting, so a high byte of 128 or more does not shift into the sign bit
// of an int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reads size bytes at offset; false when the file does not hold them all.
bool ReadAt(IFile& file, int64_t file_size, int64_t offset, void* out, int64_t size) {
    // Compares size with the bytes left instead of adding it to offset, which cannot overflow. The
    // INT_MAX limits protect the narrowing casts below.
    if (offset < 0 || size < 0 || offset > file_size || size > file_size - offset || offset > INT_MAX ||
        size > INT_MAX)
        return false;
    file.Seek(static_cast<int>(offset));
    return file.Read(out, static_cast<int>(size)) == size;
}

}  // namespace

bool CFLICAnimation::Open(IFileSystem& file_system, const std::string& path) {
    file_.reset(file_system.Open(path.c_str(), FILE_READ));
    if (!file_) {
        std::printf("Could not open animation file: %s\n", path.c_str());
        return false;
    }
    file_size_ = file_->Size();
    uint8_t header[kHeaderSize];
    if (file_->Read(header, kHeaderSize) != kHeaderSize) return false;
    frame_count_ = U16(header + 6);
    width_ = U16(header + 8);
    height_ = U16(header + 10);
    const int depth = U16(header + 12);
    speed_ = static_cast<int>(U32(header + 16));
    frame1_offset_ = U32(header + 80);
    frame2_offset_ = U32(header + 84);
    // Only 8-bit files are accepted, because the canvas stores one palette index per pixel.
    if (depth != 8) {
        file_.reset();
        return false;
    }
    // Tested before the canvas is allocated, as the dimensions come straight from the file.
    if (!IsAcceptableAnimationSize(width_, height_)) {
        std::printf("Animation frames of %dx%d pixels are not supported: %s\n", width_, height_, path.c_str());
        file_.reset();
        return false;
    }
    if (frame1_offset_ == 0) {
        // FLI files give no offsets: frame 1 follows the header and frame 2
        // follows frame 1.
        frame1_offset_ = kHeaderSize;
        uint8_t size[4];
        frame2_offset_ = kHeaderSize;
        // A frame starts with its own size, so a first frame of 1000 bytes puts frame 2 at 128 +
        // 1000 = 1128.
        if (ReadAt(*file_, file_size_, kHeaderSize, size, 4)) frame2_offset_ += U32(size);
    }
    indices_.assign(static_cast<size_t>(width_) * height_, 0);
    next_offset_ = frame1_offset_;
    current_ = 0;
    return true;
}

// Advances the position and counter before checking the frame, so they move on even when the call
// returns false.
bool CFLICAnimation::DecodeNextFrame() {
    const int64_t offset = next_offset_;
    uint8_t header[kFrameHeaderSize];
    const bool have_header = ReadAt(*file_, file_size_, offset, header, kFrameHeaderSize);
    const int64_t size = have_header ? U32(header) : 0;
    const int chunk_count = have_header ? U16(header + 6) : 0;

    ++current_;
    // With 3 frames, calls 1 to 3 decode frames 1 to 3 and call 4 decodes the ring frame, which
    // restores the picture of frame 1. The counter therefore returns to 1, and call 5 reads frame
    // 2.
    if (current_ > frame_count_) {
        // The ring frame just read leads back to frame 2.
        next_offset_ = frame2_offset_;
        current_ = 1;
    } else {
        next_offset_ += size;
    }

    // The size comes from the file: below 16 the subtraction would go negative, and a size past
    // the end of the file is refused before the buffer grows to it.
    if (!have_header || size < kFrameHeaderSize || size - kFrameHeaderSize > file_size_ - offset - kFrameHeaderSize)
        return false;
    frame_data_.resize(static_cast<size_t>(size - kFrameHeaderSize));
    if (!ReadAt(*file_, file_size_, offset + kFrameHeaderSize, frame_data_.data(), size - kFrameHeaderSize))
        return false;
    DecodeFlicChunks(frame_data_.data(), frame_data_.size(), chunk_count,
                     FlicCanvas{indices_.data(), width_, height_, palette_});
    return true;
}

// Builds each palette entry's four output bytes once, then copies them per pixel. Working in bytes
// keeps the channel order the same on any host. The caller's buffer must hold width * height * 4
// bytes.
void CFLICAnimation::WritePixels(uint8_t* out, bool red_first) const {
    uint32_t colors[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = palette_[i];
        const uint8_t bytes[4] = {red_first ? c[0] : c[2], c[1], red_first ? c[2] : c[0], 255};
        std::memcpy(&colors[i], bytes, 4);
    }
    const uint8_t* indices = indices_.data();
    const size_t count = indices_.size();
    for (size_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, &colors[indices[i]], 4);
}

// A failed decode returns before writing, so the caller's pixels keep their earlier content.
bool CFLICAnimation::ReadNextFrameBGRA(uint8_t* pixels) {
    if (!DecodeNextFrame()) return false;
    WritePixels(pixels, false);
    return true;
}

bool CFLICAnimation::ReadNextFrameRGBA(PixelRGBA* pixels) {
    if (!DecodeNextFrame()) return false;
    WritePixels(reinterpret_cast<uint8_t*>(pixels), true);
    return true;
}
