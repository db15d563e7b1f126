// CMNGAnimation: MNG and JNG files through libmng's callback interface.
// libmng reads the whole file at open (from memory, after its loops are
// bounded) and then composes frame after frame onto an RGBA canvas of the
// file's frame size; each read plays on to the next point where libmng would
// wait for its timer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animation.h"
#include "engine/graphics/mng_memory.h"
#include "engine/storage/file_system.h"

class CMNGAnimation : public IAnimation {
public:
    CMNGAnimation() = default;
    ~CMNGAnimation() override;
    CMNGAnimation(const CMNGAnimation&) = delete;
    CMNGAnimation& operator=(const CMNGAnimation&) = delete;

    // Prints "Could not open animation file: %s" when the file cannot be
    // opened; fails when libmng cannot read it or its frame size is too big.
    bool Open(IFileSystem& file_system, const std::string& path);

    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    int GetNumFrames() override { return frame_count_; }
    int GetTicks() override { return ticks_; }
    int GetPlaytime() override { return playtime_; }
    int GetDelay() override { return timer_; }
    bool IsDone() override { return done_; }
    bool ReadNextFrameBGRA(uint8_t* pixels) override;
    bool ReadNextFrameRGBA(PixelRGBA* pixels) override;

    // libmng's callbacks reach the reader through these.
    struct Callbacks;

private:
    void Release();
    // Plays on to the next frame; false when libmng failed.
    bool Advance();

    std::vector<uint8_t> data_;  // the file, loops bounded
    size_t read_position_ = 0;
    std::unique_ptr<MngMemory> memory_;  // outlives the handle
    void* handle_ = nullptr;             // the mng_handle
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> canvas_;
    std::vector<uint8_t> scratch_line_;
    bool first_display_ = true;
    bool done_ = false;
    int frame_count_ = 0;
    int playtime_ = 0;
    int ticks_ = 0;
    int timer_ = 0;
    // Canvas lines libmng has asked for during the current read; bounds the
    // work a looping file can cause in one call.
    int64_t lines_this_read_ = 0;
    bool runaway_ = false;
};
