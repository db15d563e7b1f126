// Reading the back buffer: OpenGL gives rows bottom-up, the caller gets them
// top row first. A magnified screen is sampled at the middle of each
// screen pixel's block of window pixels.
#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {

namespace {

// Unmagnified, the rows are read into the screen-sized scratch buffer
// (OpenGL writes them bottom row first; reading them straight into place
// with a row length is slower on Mesa) and copied into place top first.
void ReadUnscaled(int x, int y, int width, int height, PixelRGBA* out, size_t stride) {
    PixelRGBA* rows = g_state.grab_scratch.data();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, g_state.screen_height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    const size_t row_pixels = static_cast<size_t>(width);
    for (int j = 0; j < height; ++j) {
        std::memcpy(out + static_cast<size_t>(j) * stride, rows + static_cast<size_t>(height - 1 - j) * row_pixels,
                    row_pixels * sizeof(PixelRGBA));
    }
}

}  // namespace

void ReadScreen(int x, int y, int width, int height, PixelRGBA* out, size_t stride) {
    FlushBatch();
    const int s = g_state.scale;
    // The scratch buffer holds the whole screen, so any rectangle in it fits.
    if (s == 1 && !g_state.grab_scratch.empty()) return ReadUnscaled(x, y, width, height, out, stride);
    std::vector<PixelRGBA> window;
    try {
        window.resize(static_cast<size_t>(width) * s * height * s);
    } catch (const std::bad_alloc&) {
        // Nothing read: the rectangle is transparent black, never whatever
        // the caller's memory held.
        for (int j = 0; j < height; ++j) {
            std::fill(out + static_cast<size_t>(j) * stride, out + static_cast<size_t>(j) * stride + width,
                      PixelRGBA{0, 0, 0, 0});
        }
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x * s, (g_state.screen_height - y - height) * s, width * s, height * s, GL_RGBA, GL_UNSIGNED_BYTE,
                 window.data());
    // Window row 0 is the bottom one.
    const size_t window_width = static_cast<size_t>(width) * s;
    for (int j = 0; j < height; ++j) {
        const PixelRGBA* source = window.data() + (static_cast<size_t>(height - 1 - j) * s + s / 2) * window_width;
        PixelRGBA* target = out + static_cast<size_t>(j) * stride;
        for (int i = 0; i < width; ++i) target[i] = source[static_cast<size_t>(i) * s + s / 2];
    }
}

}  // namespace vxgl

using namespace vxgl;

// The caller passes a rectangle inside the screen; anything else reads nothing.
void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels) {
    if (!pixels || !g_state.context || width <= 0 || height <= 0 || x < 0 || y < 0) return;
    if (int64_t{x} + width > g_state.screen_width || int64_t{y} + height > g_state.screen_height) return;
    ReadScreen(x, y, width, height, pixels, static_cast<size_t>(width));
}

DriverImage GrabImage(int x, int y, int width, int height) {
    if (!g_state.context || width < 0 || height < 0) return nullptr;
    const int sw = g_state.screen_width;
    const int sh = g_state.screen_height;
    x = std::min(std::max(x, 0), sw - 1);
    y = std::min(std::max(y, 0), sh - 1);
    width = static_cast<int>(std::min<int64_t>(width, sw - x));
    height = static_cast<int>(std::min<int64_t>(height, sh - y));
    // An empty rectangle gives no image, as it always has.
    if (width == 0 || height == 0) return nullptr;
    // The screen rows go straight into the image's padded texture image.
    return NewPaddedImageFilledBy(width, height, [&](PixelRGBA* first, size_t stride) {
        ReadScreen(x, y, width, height, first, stride);
    });
}
