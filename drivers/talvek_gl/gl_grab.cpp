// Reading the back buffer: rows come from OpenGL bottom-up and are put top
// row first; a magnified screen is sampled once per screen pixel.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels) {
    if (!pixels || width <= 0 || height <= 0 || x < 0 || y < 0) return;
    if (int64_t{x} + width > g_state.screen_width || int64_t{y} + height > g_state.screen_height) return;

    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int bottom = g_state.screen_height - y - height;
    if (g_state.scale == 1) {
        glReadPixels(x, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        std::vector<PixelRGBA> magnified;
        try {
            magnified.resize(static_cast<size_t>(2 * width) * (2 * height));
        } catch (const std::bad_alloc&) {
            return;
        }
        glReadPixels(2 * x, 2 * bottom, 2 * width, 2 * height, GL_RGBA, GL_UNSIGNED_BYTE, magnified.data());
        // Of each 2 × 2 block, the pixel that every primitive and blit covers
        // (quads and lines start half a screen pixel in, past the first column).
        for (int j = 0; j < height; ++j) {
            const PixelRGBA* row = &magnified[static_cast<size_t>(2 * j) * (2 * width)];
            for (int i = 0; i < width; ++i) pixels[static_cast<size_t>(j) * width + i] = row[2 * i + 1];
        }
    }

    std::vector<PixelRGBA> swap(static_cast<size_t>(width));
    const size_t row_bytes = static_cast<size_t>(width) * sizeof(PixelRGBA);
    for (int top = 0, low = height - 1; top < low; ++top, --low) {
        PixelRGBA* a = pixels + static_cast<size_t>(top) * width;
        PixelRGBA* b = pixels + static_cast<size_t>(low) * width;
        std::memcpy(swap.data(), a, row_bytes);
        std::memcpy(a, b, row_bytes);
        std::memcpy(b, swap.data(), row_bytes);
    }
}

// A rectangle off the screen grabs nothing, so the pixels start zeroed.
DriverImage GrabImage(int x, int y, int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    std::vector<PixelRGBA> pixels;
    try {
        pixels.assign(static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    DirectGrab(x, y, width, height, pixels.data());
    return CreateImage(width, height, pixels.data());
}
