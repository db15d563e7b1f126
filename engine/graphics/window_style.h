// A window style: the skin of a text window or menu. Nine bitmaps (four
// corners, four edges tiled along the sides, a background), a background
// mode and four gradient colours, and how far the background reaches under
// the borders. Each bitmap has a driver image for drawing on the screen.
//
// Like fonts, the bitmaps alone can be loaded and copied without a video
// driver (LoadBitmaps); CopyFrom makes a style with driver images.
//
// .rws files: a 64-byte header (".rws", version, v1 edge size, background
// mode, four gradient colours, four background offsets), then the nine
// bitmaps: version 1 each edge size × edge size pixels, version 2 each with
// its own 16-bit width and height. Saved as version 2.
#pragma once

#include <cstdint>
#include <string>

#include "drivers/common/video_driver.h"
#include "engine/graphics/surface.h"

class IFileSystem;

class CWindowStyle {
public:
    // Bitmap indices; the edges are also the script constants EDGE_TOP,
    // EDGE_RIGHT, EDGE_BOTTOM and EDGE_LEFT.
    enum Bitmap {
        UPPER_LEFT = 0,
        TOP = 1,
        UPPER_RIGHT = 2,
        RIGHT = 3,
        LOWER_RIGHT = 4,
        BOTTOM = 5,
        LOWER_LEFT = 6,
        LEFT = 7,
        BACKGROUND = 8,
        BITMAP_COUNT = 9,
    };
    enum BackgroundMode {
        TILED = 0,
        STRETCHED = 1,
        GRADIENT = 2,
        TILED_GRADIENT = 3,
        STRETCHED_GRADIENT = 4,
    };
    // Gradient corners, in the order DrawGradientRectangle takes them.
    enum Corner { GRADIENT_UPPER_LEFT = 0, GRADIENT_UPPER_RIGHT, GRADIENT_LOWER_RIGHT, GRADIENT_LOWER_LEFT };
    enum Offset { OFFSET_LEFT = 0, OFFSET_TOP, OFFSET_RIGHT, OFFSET_BOTTOM };

    static constexpr int kMaxBitmapSize = 4096;

    CWindowStyle() = default;
    ~CWindowStyle();
    CWindowStyle(const CWindowStyle&) = delete;
    CWindowStyle& operator=(const CWindowStyle&) = delete;

    // Reads the file through file_system and makes the nine driver images.
    // Reasons of a failure go to standard output.
    bool Load(IFileSystem& file_system, const std::string& path);
    // Reads the bitmaps and settings only (no driver images afterwards); on
    // failure the style is unchanged.
    bool LoadBitmaps(IFileSystem& file_system, const std::string& path);
    // Writes version 2; false on a failed write.
    bool Save(IFileSystem& file_system, const std::string& path) const;

    // One driver image per bitmap; on failure none is kept and false.
    bool CreateImages();
    // The other style's bitmaps and settings with new driver images.
    bool CopyFrom(const CWindowStyle& other);
    bool HasImages() const { return images_[0] != nullptr; }

    CSurface& GetBitmap(int index) { return bitmaps_[index]; }
    const CSurface& GetBitmap(int index) const { return bitmaps_[index]; }
    uint8_t GetBackgroundMode() const { return background_mode_; }
    void SetBackgroundMode(uint8_t mode) { background_mode_ = mode; }
    PixelRGBA GetGradientColor(int corner) const { return gradient_[corner]; }
    void SetGradientColor(int corner, PixelRGBA color) { gradient_[corner] = color; }
    uint8_t GetBackgroundOffset(int side) const { return offsets_[side]; }
    void SetBackgroundOffset(int side, uint8_t value) { offsets_[side] = value; }

    // Draws on the screen around and inside the inner rectangle (x, y, w, h):
    // background, edges, corners. A mask (nullptr for none) multiplies every
    // piece and tints the gradient.
    void DrawWindow(int x, int y, int w, int h, const PixelRGBA* mask) const;

    // EDGE_LEFT: the left bitmap's width, EDGE_TOP the top bitmap's height,
    // EDGE_RIGHT the right bitmap's width, EDGE_BOTTOM the bottom bitmap's
    // height; -1 for anything else.
    int GetBorder(int edge) const;

private:
    void DestroyImages();

    CSurface bitmaps_[BITMAP_COUNT];
    uint8_t background_mode_ = TILED;
    PixelRGBA gradient_[4] = {};
    uint8_t offsets_[4] = {};
    DriverImage images_[BITMAP_COUNT] = {};
};

// The gradient colour drawn under a mask: each channel
// (colour × (255 − mask alpha) + mask × mask alpha) / 255.
PixelRGBA MaskGradientColor(PixelRGBA color, PixelRGBA mask);

// Fills the window-style entries of the engine services' resource hooks.
void InstallWindowStyleHooks();
