// Where a screen of screen_width × screen_height pixels is shown in a window
// (or a full-screen display) of another size: magnified by the largest whole
// factor that fits, so that every screen pixel stays a square block of
// window pixels, and centred, the rest of the window black. The drivers draw
// by this rule and the program maps mouse positions back by it.
#pragma once

#include <algorithm>

namespace whole_scale {

struct Layout {
    int factor = 1;  // window pixels per screen pixel, at least 1
    int x = 0;  // left edge of the picture in the window
    int y = 0;  // top edge, counted from the window's top
    int width = 0;  // factor × screen width
    int height = 0;  // factor × screen height
};

inline Layout Fit(int window_width, int window_height, int screen_width, int screen_height) {
    Layout layout;
    if (screen_width <= 0 || screen_height <= 0) return layout;
    layout.factor = std::max(1, std::min(window_width / screen_width, window_height / screen_height));
    layout.width = layout.factor * screen_width;
    layout.height = layout.factor * screen_height;
    // A window smaller than the screen shows its middle.
    layout.x = (window_width - layout.width) / 2;
    layout.y = (window_height - layout.height) / 2;
    return layout;
}

// The screen pixel under a window position, kept on the screen.
inline void WindowToScreen(const Layout& layout, int screen_width, int screen_height, int window_x, int window_y,
                           int* x, int* y) {
    auto map = [&layout](int v, int origin, int size) {
        const int offset = v - origin;
        const int pixel = offset >= 0 ? offset / layout.factor : -((-offset + layout.factor - 1) / layout.factor);
        return std::max(0, std::min(pixel, size - 1));
    };
    *x = map(window_x, layout.x, screen_width);
    *y = map(window_y, layout.y, screen_height);
}

// The window position at the middle of a screen pixel.
inline void ScreenToWindow(const Layout& layout, int x, int y, int* window_x, int* window_y) {
    *window_x = layout.x + x * layout.factor + layout.factor / 2;
    *window_y = layout.y + y * layout.factor + layout.factor / 2;
}

}  // namespace whole_scale
