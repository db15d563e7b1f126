// Axis-aligned ellipses by Kennedy's two-region midpoint walk, centred
// between pixels. Sums are 64-bit so that large radii do not overflow.
#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

// Region 1 starts at (a, 0) and steps y, region 2 starts at (0, b) and steps
// x. region1(x, y) is called at every step of the first and region2(x, y,
// y_decreases) at every step of the second, with the values before the step:
// the outline and the fill need different things from each region.
template <typename Region1, typename Region2>
void WalkEllipse(int64_t a, int64_t b, Region1 region1, Region2 region2) {
    const int64_t two_a2 = 2 * a * a;
    const int64_t two_b2 = 2 * b * b;

    int64_t x = a;
    int64_t y = 0;
    int64_t xchange = b * b * (1 - 2 * a);
    int64_t ychange = a * a;
    int64_t error = 0;
    int64_t stop_x = two_b2 * a;
    int64_t stop_y = 0;
    while (stop_x >= stop_y) {
        region1(x, y);
        ++y;
        stop_y += two_a2;
        error += ychange;
        ychange += two_a2;
        if (2 * error + xchange > 0) {
            --x;
            stop_x -= two_b2;
            error += xchange;
            xchange += two_b2;
        }
    }

    x = 0;
    y = b;
    xchange = b * b;
    ychange = a * a * (1 - 2 * b);
    error = 0;
    stop_x = 0;
    stop_y = two_a2 * b;
    while (stop_x <= stop_y) {
        const int64_t step_x = x;
        ++x;
        stop_x += two_b2;
        error += xchange;
        xchange += two_b2;
        const bool y_decreases = 2 * error + ychange > 0;
        region2(step_x, y, y_decreases);
        if (y_decreases) {
            --y;
            stop_y -= two_a2;
            error += ychange;
            ychange += two_a2;
        }
    }
}

void Vertex(int64_t x, int64_t y) { glVertex2i(static_cast<int>(x), static_cast<int>(y)); }

void HorizontalLine(int64_t x0, int64_t x1, int64_t y) {
    Vertex(x0, y);
    Vertex(x1, y);
}

// A zero-sized ellipse never leaves its first region; a box off the clipping
// rectangle draws nothing.
bool Drawable(int cx, int cy, int a, int b, PixelRGBA color) {
    if (color.alpha == 0 || (a == 0 && b == 0)) return false;
    const int64_t ra = a < 0 ? -int64_t{a} : a;
    const int64_t rb = b < 0 ? -int64_t{b} : b;
    PixelBox box = {cx - ra - 2, cy - rb - 2, cx + ra + 2, cy + rb + 2};
    return ClipBox(&box);
}

}  // namespace

void DrawOutlinedEllipse(int cx, int cy, int radius_x, int radius_y, PixelRGBA color) {
    if (!Drawable(cx, cy, radius_x, radius_y, color)) return;
    auto plot = [cx, cy](int64_t x, int64_t y) {
        Vertex(cx + x, cy + y);
        Vertex(cx - 1 - x, cy + y);
        Vertex(cx - 1 - x, cy - 1 - y);
        Vertex(cx + x, cy - 1 - y);
    };
    BeginShape(GL_POINTS);
    SetColor(color);
    WalkEllipse(radius_x, radius_y, plot, [&plot](int64_t x, int64_t y, bool) { plot(x, y); });
    glEnd();
}

void DrawFilledEllipse(int cx, int cy, int radius_x, int radius_y, PixelRGBA color) {
    if (!Drawable(cx, cy, radius_x, radius_y, color)) return;
    BeginShape(GL_LINES);
    SetColor(color);
    WalkEllipse(
        radius_x, radius_y,
        [cx, cy](int64_t x, int64_t y) {
            HorizontalLine(cx - x - 1, cx + x, cy - 1 - y);
            HorizontalLine(cx - x - 1, cx + x, cy + y);
        },
        [cx, cy](int64_t x, int64_t y, bool y_decreases) {
            if (!y_decreases) return;
            HorizontalLine(cx - x - 2, cx + x + 1, cy - 1 - y);
            HorizontalLine(cx - x - 2, cx + x + 1, cy + y);
        });
    glEnd();
}
