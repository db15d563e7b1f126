// An image held in main memory: width × height PixelRGBA, row-major, top row
// first, with the blend mode its primitives and transfers write with. The same
// record holds script surfaces, tile images, spriteset frames and font glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "drivers/common/video_driver.h"

enum BlendMode {
    BLEND = 0,
    REPLACE = 1,
    RGB_ONLY = 2,
    ALPHA_ONLY = 3,
    ADD = 4,
    SUBTRACT = 5,
    MULTIPLY = 6,
    AVERAGE = 7,
    INVERT = 8,
};

class CSurface {
public:
    CSurface() = default;
    // Allocates width × height pixels, copied from source or (0,0,0,0). A
    // failed allocation (or a negative size) leaves the surface invalid.
    CSurface(int width, int height, const PixelRGBA* source = nullptr);

    bool IsValid() const { return valid_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    PixelRGBA* GetPixels() { return pixels_.data(); }
    const PixelRGBA* GetPixels() const { return pixels_.data(); }
    BlendMode GetBlendMode() const { return blend_mode_; }
    void SetBlendMode(BlendMode mode) { blend_mode_ = mode; }

    // Same width, same height and identical pixel bytes.
    bool operator==(const CSurface& other) const;
    bool operator!=(const CSurface& other) const { return !(*this == other); }

private:
    int width_ = 0;
    int height_ = 0;
    bool valid_ = true;
    std::vector<PixelRGBA> pixels_;
    BlendMode blend_mode_ = BLEND;
};
