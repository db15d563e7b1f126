// Reading the back buffer: rows come from OpenGL bottom-up and are put top
// row first; a magnified screen is sampled once per screen pixel.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

// False, with the pixels untouched or partly written, when the rectangle is
// not inside the screen or memory runs out.
bool ReadScreenRectangle(int x, int y, int width, int height, PixelRGBA* pixels) {
    if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    if (int64_t{x} + width > g_state.screen_width || int64_t{y} + height > g_state.screen_height) return false;

    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int bottom = g_state.screen_height - y - height;
    if (g_state.scale == 1) {
        glReadPixels(x, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        // Kept between calls: grabs come in runs of one size.
        static std::vector<PixelRGBA> magnified;
        try {
            magnified.resize(static_cast<size_t>(2 * width) * (2 * height));
        } catch (const std::bad_alloc&) {
            return false;
        }
        glReadPixels(2 * x, 2 * bottom, 2 * width, 2 * height, GL_RGBA, GL_UNSIGNED_BYTE, magnified.data());
        // Of each 2 × 2 block, the pixel that every primitive and blit covers
        // (quads and lines start half a screen pixel in, past the first column).
        for (int j = 0; j < height; ++j) {
            const PixelRGBA* row = &magnified[static_cast<size_t>(2 * j) * (2 * width)];
            for (int i = 0; i < width; ++i) pixels[static_cast<size_t>(j) * width + i] = row[2 * i + 1];
        }
    }

    // Rows are swapped in place, a pixel at a time (no second buffer).
    for (int top = 0, low = height - 1; top < low; ++top, --low) {
        std::swap_ranges(pixels + static_cast<size_t>(top) * width, pixels + static_cast<size_t>(top + 1) * width,
                         pixels + static_cast<size_t>(low) * width);
    }
    return true;
}

}  // namespace

void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels) {
    ReadScreenRectangle(x, y, width, height, pixels);
}

// Read straight into the new image's own pixels; a rectangle off the screen
// grabs nothing, and the pixels are transparent black.
DriverImage GrabImage(int x, int y, int width, int height) {
    TextureImage* image = AllocateImage(width, height);
    if (!image) return nullptr;
    if (!ReadScreenRectangle(x, y, width, height, image->pixels)) {
        std::fill(image->pixels, image->pixels + static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 0});
    }
    return FinishImage(image);
}
