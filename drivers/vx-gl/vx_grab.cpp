// Reading the back buffer: OpenGL gives rows bottom-up, the caller gets them
// top row first. A magnified screen is sampled at the middle of each
// screen pixel's block of window pixels.
#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {

void ReadScreen(int x, int y, int width, int height, PixelRGBA* out) {
    FlushBatch();
    const int s = g_state.scale;
    const size_t row_pixels = static_cast<size_t>(width);
    std::vector<PixelRGBA> window;
    PixelRGBA* rows = nullptr;
    const size_t count = row_pixels * height;
    try {
        if (s == 1 && g_state.grab_scratch.size() >= count) {
            rows = g_state.grab_scratch.data();
        } else {
            window.resize(static_cast<size_t>(width) * s * height * s);
            rows = window.data();
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x * s, (g_state.screen_height - y - height) * s, width * s, height * s, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows);
    // Window row 0 is the bottom one.
    const size_t window_width = static_cast<size_t>(width) * s;
    for (int j = 0; j < height; ++j) {
        const PixelRGBA* source = rows + (static_cast<size_t>(height - 1 - j) * s + s / 2) * window_width;
        PixelRGBA* target = out + static_cast<size_t>(j) * width;
        if (s == 1) {
            std::memcpy(target, source, row_pixels * sizeof(PixelRGBA));
        } else {
            for (int i = 0; i < width; ++i) target[i] = source[static_cast<size_t>(i) * s + s / 2];
        }
    }
}

}  // namespace vxgl

using namespace vxgl;

// The caller passes a rectangle inside the screen; anything else reads nothing.
void DirectGrab(int x, int y, int width, int height, PixelRGBA* pixels) {
    if (!pixels || !g_state.context || width <= 0 || height <= 0 || x < 0 || y < 0) return;
    if (int64_t{x} + width > g_state.screen_width || int64_t{y} + height > g_state.screen_height) return;
    ReadScreen(x, y, width, height, pixels);
}

DriverImage GrabImage(int x, int y, int width, int height) {
    if (!g_state.context || width < 0 || height < 0) return nullptr;
    const int sw = g_state.screen_width;
    const int sh = g_state.screen_height;
    x = std::min(std::max(x, 0), sw - 1);
    y = std::min(std::max(y, 0), sh - 1);
    width = static_cast<int>(std::min<int64_t>(width, sw - x));
    height = static_cast<int>(std::min<int64_t>(height, sh - y));
    std::vector<PixelRGBA> pixels;
    try {
        pixels.assign(static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (width > 0 && height > 0) ReadScreen(x, y, width, height, pixels.data());
    return CreateImage(width, height, pixels.data());
}
