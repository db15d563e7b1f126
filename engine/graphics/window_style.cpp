// The window style record: bitmaps, settings and their driver images.
#include "engine/graphics/window_style.h"

#include "engine/devices/video.h"
#include "engine/graphics/font.h"

// Keeps the driver images in step with the bitmaps they are made from. CreateImages and CopyFrom
// both release the old images first, and DestroyImages nulls each handle, so releasing twice does
// no harm. A failure while making images releases those already made.
CWindowStyle::~CWindowStyle() { DestroyImages(); }

void CWindowStyle::DestroyImages() {
    const VideoDriverTable& driver = GetVideoDriver();
    for (DriverImage& image : images_) {
        if (image != nullptr && driver.DestroyImage) driver.DestroyImage(image);
        image = nullptr;
    }
}

bool CWindowStyle::CreateImages() {
    DestroyImages();
    const VideoDriverTable& driver = GetVideoDriver();
    if (!driver.CreateImage) return false;
    for (int i = 0; i < BITMAP_COUNT; ++i) {
        const CSurface& bitmap = bitmaps_[i];
        images_[i] = driver.CreateImage(bitmap.GetWidth(), bitmap.GetHeight(), PixelsForDriver(bitmap));
        if (images_[i] == nullptr) {
            DestroyImages();
            return false;
        }
    }
    return true;
}

// Copying a style onto itself skips the data and just remakes the images. If a bitmap copy is not
// valid, the result is false, with no images and the earlier bitmaps already replaced.
bool CWindowStyle::CopyFrom(const CWindowStyle& other) {
    if (&other != this) {
        DestroyImages();
        for (int i = 0; i < BITMAP_COUNT; ++i) {
            bitmaps_[i] = other.bitmaps_[i];
            if (!bitmaps_[i].IsValid()) return false;
        }
        background_mode_ = other.background_mode_;
        for (int i = 0; i < 4; ++i) {
            gradient_[i] = other.gradient_[i];
            offsets_[i] = other.offsets_[i];
        }
    }
    return CreateImages();
}

int CWindowStyle::GetBorder(int edge) const {
    switch (edge) {
        case LEFT: return bitmaps_[LEFT].GetWidth();
        case TOP: return bitmaps_[TOP].GetHeight();
        case RIGHT: return bitmaps_[RIGHT].GetWidth();
        case BOTTOM: return bitmaps_[BOTTOM].GetHeight();
        default: return -1;
    }
}

PixelRGBA MaskGradientColor(PixelRGBA color, PixelRGBA mask) {
    const unsigned a = mask.alpha;
    // The weights add up to 255, so the result fits a byte. Colour 200 under mask 100 with alpha
    // 51 gives (200 × 204 + 100 × 51) / 255 = 180.
    auto channel = [a](unsigned c, unsigned m) { return static_cast<uint8_t>((c * (255 - a) + m * a) / 255); };
    return PixelRGBA{channel(color.red, mask.red), channel(color.green, mask.green), channel(color.blue, mask.blue),
                     channel(color.alpha, mask.alpha)};
}
