// Bézier curves and polygons, rasterised by the driver and sent as points.
#include <algorithm>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

// Below this step a curve would take minutes, or never end once the step no
// longer changes the parameter.
constexpr double kSmallestBezierStep = 1e-6;

}  // namespace

// Sampled from e = 1 down to 0; a point is sent only when it differs from
// the one before.
void DrawBezierCurve(const int x[4], const int y[4], double step, PixelRGBA color, int cubic) {
    if (color.alpha == 0) return;
    if (step <= 0) step = 0.001;
    if (step > 1) step = 1;
    if (step < kSmallestBezierStep) step = kSmallestBezierStep;

    BeginShape(GL_POINTS);
    SetColor(color);
    bool first = true;
    int last_x = 0;
    int last_y = 0;
    for (double e = 1.0; e >= 0; e -= step) {
        const double f = 1 - e;
        double px;
        double py;
        if (cubic) {
            px = e * e * e * x[0] + 3 * e * e * f * x[1] + 3 * e * f * f * x[3] + f * f * f * x[2];
            py = e * e * e * y[0] + 3 * e * e * f * y[1] + 3 * e * f * f * y[3] + f * f * f * y[2];
        } else {
            px = e * e * x[0] + 2 * e * f * x[1] + f * f * x[2];
            py = e * e * y[0] + 2 * e * f * y[1] + f * f * y[2];
        }
        const int ix = static_cast<int>(px);
        const int iy = static_cast<int>(py);
        if (first || ix != last_x || iy != last_y) {
            glVertex2i(ix, iy);
            last_x = ix;
            last_y = iy;
            first = false;
        }
    }
    glEnd();
}

// Even-odd rule over the bounding box of the points; with invert the pixels
// of the box outside the polygon are filled instead.
void DrawPolygon(DriverPoint** points, int length, int invert, PixelRGBA color) {
    if (color.alpha == 0 || !points || length <= 0) return;
    PixelBox box = {points[0]->x, points[0]->y, points[0]->x, points[0]->y};
    for (int k = 1; k < length; ++k) {
        box.left = std::min<int64_t>(box.left, points[k]->x);
        box.right = std::max<int64_t>(box.right, points[k]->x);
        box.top = std::min<int64_t>(box.top, points[k]->y);
        box.bottom = std::max<int64_t>(box.bottom, points[k]->y);
    }
    if (!ClipBox(&box)) return;

    BeginShape(GL_POINTS);
    SetColor(color);
    for (int64_t py = box.top; py <= box.bottom; ++py) {
        for (int64_t px = box.left; px <= box.right; ++px) {
            bool inside = false;
            for (int k = 0; k < length; ++k) {
                const DriverPoint& a = *points[k];
                const DriverPoint& b = *points[k == 0 ? length - 1 : k - 1];
                const bool spans = (a.y <= py && py < b.y) || (b.y <= py && py < a.y);
                if (spans && ((a.x >= px && b.x >= px) ||
                              px < a.x + static_cast<double>(py - a.y) / (static_cast<double>(b.y) - a.y) *
                                       (static_cast<double>(b.x) - a.x))) {
                    inside = !inside;
                }
            }
            if (inside != (invert != 0)) glVertex2i(static_cast<int>(px), static_cast<int>(py));
        }
    }
    glEnd();
}
