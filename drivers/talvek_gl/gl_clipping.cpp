// The clipping rectangle is the scissor box, in window pixels with OpenGL's
// bottom-left origin; the driver keeps it in screen coordinates as well.
#include <algorithm>

#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {

void ApplyClipping() {
    const int s = g_state.scale;
    const ClipRect& c = g_state.clip;
    glScissor(c.x * s, (g_state.screen_height - c.y - c.height) * s, c.width * s, c.height * s);
}

// The screen bounds the box too: the clipping rectangle may reach past it,
// and nothing is drawn outside the screen.
bool ClipBox(PixelBox* box) {
    const ClipRect& c = g_state.clip;
    box->left = std::max<int64_t>({box->left, c.x, 0});
    box->top = std::max<int64_t>({box->top, c.y, 0});
    box->right = std::min<int64_t>({box->right, int64_t{c.x} + c.width - 1, int64_t{g_state.screen_width} - 1});
    box->bottom = std::min<int64_t>({box->bottom, int64_t{c.y} + c.height - 1, int64_t{g_state.screen_height} - 1});
    return box->left <= box->right && box->top <= box->bottom;
}

}  // namespace talvek_gl

using namespace talvek_gl;

// A negative width or height would make OpenGL ignore the new box and keep
// clipping to the old one; it becomes an empty rectangle instead.
void SetClippingRectangle(int x, int y, int width, int height) {
    g_state.clip = ClipRect{x, y, std::max(width, 0), std::max(height, 0)};
    ApplyClipping();
}

void GetClippingRectangle(int* x, int* y, int* width, int* height) {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const int s = g_state.scale;
    if (x) *x = box[0] / s;
    if (y) *y = g_state.screen_height - (box[1] + box[3]) / s;
    if (width) *width = box[2] / s;
    if (height) *height = box[3] / s;
}
