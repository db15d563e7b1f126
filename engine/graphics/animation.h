// Animations: frame sequences decoded one frame at a time. FLIC files
// (.flic, .flc, .fli) are read by our own decoder, MNG and JNG files (.mng,
// .jng) through libmng; both readers implement IAnimation.
#pragma once

#include <cstdint>
#include <string>

#include "drivers/common/video_driver.h"

class IFileSystem;

class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetNumFrames() = 0;
    // MNG: libmng's current ticks and play time; FLIC: 0.
    virtual int GetTicks() = 0;
    virtual int GetPlaytime() = 0;
    // The time until the next frame as the file states it (FLIC: the
    // header's speed; MNG: the last wait libmng asked for, in milliseconds).
    virtual int GetDelay() = 0;
    // True once the animation has passed its end.
    virtual bool IsDone() = 0;
    // Decode the next frame into width × height pixels, in blue, green, red,
    // alpha byte order or as PixelRGBA. False when the frame could not be
    // read; the pixels then keep what they held.
    virtual bool ReadNextFrameBGRA(uint8_t* pixels) = 0;
    virtual bool ReadNextFrameRGBA(PixelRGBA* pixels) = 0;
};

// The largest frame a reader accepts (width × height), so that a header
// cannot make the program allocate more than a few hundred megabytes.
constexpr int64_t kMaxAnimationPixels = int64_t{1} << 24;
constexpr int kMaxAnimationSide = 16384;

inline bool IsAcceptableAnimationSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxAnimationSide && height <= kMaxAnimationSide &&
           width * height <= kMaxAnimationPixels;
}

// The reader for path by its extension (".mng", ".jng"; ".flic", ".flc",
// ".fli"; letter case matters, and the path must be longer than the
// extension), opened on path. nullptr when no reader fits or it cannot open
// the file (the reader prints why).
IAnimation* OpenAnimation(IFileSystem& file_system, const std::string& path);

// Fills the animation entry of the engine services' resource hooks.
void InstallAnimationHooks();
