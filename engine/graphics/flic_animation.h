// CFLICAnimation: FLIC files (.fli, .flc, .flic) with 8-bit pixels, decoded
// by the program frame by frame. After the last frame comes the ring frame,
// which turns the last picture back into the first; the next read after it
// is frame 2 again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animation.h"
#include "engine/storage/file_system.h"

class CFLICAnimation : public IAnimation {
public:
    // Reads the 128-byte header. Fails on a short header, a depth other than
    // 8 or a frame size the reader does not take; prints "Could not open
    // animation file: %s" when the file cannot be opened.
    bool Open(IFileSystem& file_system, const std::string& path);

    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    int GetNumFrames() override { return frame_count_; }
    int GetTicks() override { return 0; }
    int GetPlaytime() override { return 0; }
    int GetDelay() override { return speed_; }
    bool IsDone() override { return current_ >= frame_count_; }
    bool ReadNextFrameBGRA(uint8_t* pixels) override;
    bool ReadNextFrameRGBA(PixelRGBA* pixels) override;

private:
    // Reads the frame at the next-frame offset and decodes its chunks into
    // the index buffer and palette; moves on to the following frame even
    // when this one cannot be read.
    bool DecodeNextFrame();
    // The index buffer through the palette, alpha 255, in the byte order of
    // red_first.
    void WritePixels(uint8_t* out, bool red_first) const;

    std::unique_ptr<IFile> file_;
    int64_t file_size_ = 0;
    int width_ = 0;
    int height_ = 0;
    int frame_count_ = 0;
    int speed_ = 0;
    int current_ = 0;
    int64_t frame1_offset_ = 0;
    int64_t frame2_offset_ = 0;
    int64_t next_offset_ = 0;
    std::vector<uint8_t> indices_;
    uint8_t palette_[256][3] = {};
    std::vector<uint8_t> frame_data_;
};
