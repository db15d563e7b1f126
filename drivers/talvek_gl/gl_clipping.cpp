// The clipping rectangle is the scissor box, in window pixels with OpenGL's
// bottom-left origin; the driver keeps it in screen coordinates as well.
#include <algorithm>
#include <cstdint>

#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {

PixelBox g_visible = {0, 0, -1, -1};

// The box is the clipping rectangle's part of the screen, worked out in 64
// bits: script values reach the rectangle unchanged and must neither
// overflow nor leave OpenGL a negative size (which it would refuse, keeping
// the old box).
void ApplyClipping() {
    const int64_t s = g_state.scale;
    const ClipRect& c = g_state.clip;
    auto within = [](int64_t v, int64_t high) { return std::min(std::max<int64_t>(v, 0), high); };
    const int64_t left = within(c.x, g_state.screen_width);
    const int64_t right = within(int64_t{c.x} + c.width, g_state.screen_width);
    const int64_t top = within(c.y, g_state.screen_height);
    const int64_t bottom = within(int64_t{c.y} + c.height, g_state.screen_height);
    glScissor(static_cast<GLint>(left * s), static_cast<GLint>((g_state.screen_height - bottom) * s),
              static_cast<GLsizei>((right - left) * s), static_cast<GLsizei>((bottom - top) * s));
    g_visible = PixelBox{left, top, right - 1, bottom - 1};
    g_state.freshly_cleared = false;
}

// The screen bounds the box too: the clipping rectangle may reach past it,
// and nothing is drawn outside the screen.
bool ClipBox(PixelBox* box) {
    box->left = std::max(box->left, g_visible.left);
    box->top = std::max(box->top, g_visible.top);
    box->right = std::min(box->right, g_visible.right);
    box->bottom = std::min(box->bottom, g_visible.bottom);
    return box->left <= box->right && box->top <= box->bottom;
}

// Edges in screen units with the 0.375 shift: only the pixels whose centres
// lie between them are drawn, so an edge may move anywhere outside the box
// the scissor lets through without changing a pixel. The box is one pixel
// larger with smoothing, whose soft edges reach into the pixels around.
bool CutToVisible(int64_t x, int64_t y, int64_t width, int64_t height, ScreenQuad* quad) {
    const PixelBox& box = g_visible;
    if (box.left > box.right || box.top > box.bottom) return false;
    const double margin = g_state.filter == GL_LINEAR ? 1 : 0;
    auto cut = [margin](int64_t start, int64_t size, int64_t low, int64_t high, double* from, double* to) {
        const int64_t end = start + size;
        double a = static_cast<double>(std::min(start, end)) + 0.375;
        double b = static_cast<double>(std::max(start, end)) + 0.375;
        a = std::max(a, static_cast<double>(low) - margin);
        b = std::min(b, static_cast<double>(high + 1) + margin);
        *from = a;
        *to = b;
        return a < b;
    };
    return cut(x, width, box.left, box.right, &quad->left, &quad->right) &&
           cut(y, height, box.top, box.bottom, &quad->top, &quad->bottom);
}

// A window pixel is drawn when its centre lies inside the quad. Magnified, a
// screen pixel holds 2 × 2 window pixels, but the 0.375 shift moves filled
// shapes one window pixel right and down: a quad that covers the rectangle's
// screen pixels leaves out the window column and row at its left and top edges,
// which only points and lines reach. A rectangle covering the clipping
// rectangle is meant to cover those as well, so it counts as covering them.
bool CoversScissorBox(const ScreenQuad& quad) {
    const PixelBox& box = g_visible;
    if (g_state.filter == GL_LINEAR) return false;
    return quad.left <= box.left + 0.5 && quad.top <= box.top + 0.5 && quad.right >= box.right + 0.5 &&
           quad.bottom >= box.bottom + 0.5;
}

void ClearTo(PixelRGBA color) {
    const uint32_t packed = PackColor(color);
    if (g_state.freshly_cleared && g_state.clear_color == packed) return;
    if (!g_state.clear_color_known || g_state.clear_color != packed) {
        glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
        g_state.clear_color = packed;
        g_state.clear_color_known = true;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    g_state.freshly_cleared = true;
}

}  // namespace talvek_gl

using namespace talvek_gl;

// A negative width or height would make OpenGL ignore the new box and keep
// clipping to the old one; it becomes an empty rectangle instead.
void SetClippingRectangle(int x, int y, int width, int height) {
    g_state.clip = ClipRect{x, y, std::max(width, 0), std::max(height, 0)};
    ApplyClipping();
}

// The rectangle as it was set: the scissor box holds only its part of the
// screen.
void GetClippingRectangle(int* x, int* y, int* width, int* height) {
    if (x) *x = g_state.clip.x;
    if (y) *y = g_state.clip.y;
    if (width) *width = g_state.clip.width;
    if (height) *height = g_state.clip.height;
}
