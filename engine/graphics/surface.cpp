#include "engine/graphics/surface.h"

#include <cstring>
#include <new>

CSurface::CSurface(int width, int height, const PixelRGBA* source) {
    if (width < 0 || height < 0) {
        valid_ = false;
        return;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    try {
        pixels_.resize(count, PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        valid_ = false;
        return;
    }
    width_ = width;
    height_ = height;
    if (source != nullptr && count > 0) std::memcpy(pixels_.data(), source, count * sizeof(PixelRGBA));
}

bool CSurface::operator==(const CSurface& other) const {
    return width_ == other.width_ && height_ == other.height_ &&
           (pixels_.empty() || std::memcmp(pixels_.data(), other.pixels_.data(), pixels_.size() * sizeof(PixelRGBA)) == 0);
}
