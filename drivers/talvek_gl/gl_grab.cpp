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

    // Read into a buffer kept between calls (grabs come in runs of one size),
    // then copied out top row first: OpenGL gives the bottom row first.
    static std::vector<PixelRGBA> window;
    const int s = g_state.scale;
    const size_t window_width = static_cast<size_t>(width) * s;
    try {
        window.resize(window_width * height * s);
    } catch (const std::bad_alloc&) {
        return false;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int bottom = g_state.screen_height - y - height;
    glReadPixels(x * s, bottom * s, width * s, height * s, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    for (int j = 0; j < height; ++j) {
        const PixelRGBA* row = &window[static_cast<size_t>(height - 1 - j) * s * window_width];
        PixelRGBA* out = pixels + static_cast<size_t>(j) * width;
        if (s == 1) {
            std::memcpy(out, row, static_cast<size_t>(width) * sizeof(PixelRGBA));
        } else {
            // Of each 2 × 2 block, the pixel that every primitive and blit
            // covers (filled shapes start a window pixel in, past the first
            // column; the lower row of the block is the first one read).
            for (int i = 0; i < width; ++i) out[i] = row[2 * i + 1];
        }
    }
    return true;
}

}  // namespace

void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels) {
    ReadScreenRectangle(x, y, width, height, pixels);
}

// Read straight into the new image's own pixels; a rectangle off the screen
// grabs nothing, and the pixels are transparent black. The texture is made
// when the image is first drawn.
DriverImage GrabImage(int x, int y, int width, int height) {
    TextureImage* image = AllocateImage(width, height);
    if (!image) return nullptr;
    if (!ReadScreenRectangle(x, y, width, height, image->pixels)) {
        std::fill(image->pixels, image->pixels + static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 0});
    }
    return FinishImageUnuploaded(image);
}
