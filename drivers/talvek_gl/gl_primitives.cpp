// Shapes that are one OpenGL primitive each, and the outlined rectangle.
#include <algorithm>
#include <cstdint>

#include "drivers/common/image_corners.h"
#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

// Shapes in opaque colours only are drawn without blending, which would not
// change them.
void BeginShapeIn(GLenum primitive, const PixelRGBA* colors, int count) {
    for (int i = 0; i < count; ++i) {
        if (colors[i].alpha != 255) {
            BeginShape(primitive);
            return;
        }
    }
    BeginOpaqueShape(primitive);
}

// One primitive through every point of a series, in array order.
void DrawSeries(GLenum primitive, DriverPoint** points, int length, PixelRGBA color) {
    if (color.alpha == 0 || !points || length <= 0) return;
    BeginShapeIn(primitive, &color, 1);
    SetColor(color);
    for (int i = 0; i < length; ++i) glVertex2i(points[i]->x, points[i]->y);
    glEnd();
}

}  // namespace

void DrawPoint(int x, int y, PixelRGBA color) {
    BeginShapeIn(GL_POINTS, &color, 1);
    SetColor(color);
    glVertex2i(x, y);
    glEnd();
}

void DrawPointSeries(DriverPoint** points, int length, PixelRGBA color) {
    DrawSeries(GL_POINTS, points, length, color);
}

void DrawLine(const int x[2], const int y[2], PixelRGBA color) {
    BeginShapeIn(GL_LINES, &color, 1);
    SetColor(color);
    glVertex2i(x[0], y[0]);
    glVertex2i(x[1], y[1]);
    glEnd();
}

void DrawGradientLine(const int x[2], const int y[2], const PixelRGBA colors[2]) {
    BeginShapeIn(GL_LINES, colors, 2);
    SetColor(colors[0]);
    glVertex2i(x[0], y[0]);
    SetColor(colors[1]);
    glVertex2i(x[1], y[1]);
    glEnd();
}

void DrawLineSeries(DriverPoint** points, int length, PixelRGBA color, int type) {
    GLenum primitive;
    switch (type) {
        case LINE_MULTIPLE: primitive = GL_LINES; break;
        case LINE_STRIP: primitive = GL_LINE_STRIP; break;
        case LINE_LOOP: primitive = GL_LINE_LOOP; break;
        default: return;
    }
    DrawSeries(primitive, points, length, color);
}

void DrawTriangle(const int x[3], const int y[3], PixelRGBA color) {
    BeginShapeIn(GL_TRIANGLES, &color, 1);
    SetColor(color);
    for (int i = 0; i < 3; ++i) glVertex2i(x[i], y[i]);
    glEnd();
}

void DrawGradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]) {
    BeginShapeIn(GL_TRIANGLES, colors, 3);
    for (int i = 0; i < 3; ++i) {
        SetColor(colors[i]);
        glVertex2i(x[i], y[i]);
    }
    glEnd();
}

// Cut to the visible part (the same pixels, all vertices inside the
// viewport); an opaque one that covers the whole scissor box is a clear.
void DrawRectangle(int x, int y, int width, int height, PixelRGBA color) {
    if (color.alpha == 0) return;
    ScreenQuad quad;
    if (!CutToVisible(x, y, width, height, &quad)) return;
    if (color.alpha == 255 && CoversScissorBox(quad)) {
        ClearTo(color);
        return;
    }
    BeginShapeIn(GL_QUADS, &color, 1);
    SetColor(color);
    QuadVertex(quad.left, quad.top);
    QuadVertex(quad.right, quad.top);
    QuadVertex(quad.right, quad.bottom);
    QuadVertex(quad.left, quad.bottom);
    glEnd();
}

// The colours are interpolated across the whole rectangle, so its corners
// stay where they are; far ones are only kept in the range of int.
void DrawGradientRectangle(int x, int y, int width, int height, const PixelRGBA colors[4]) {
    const int right = SaturateToInt(int64_t{x} + width);
    const int bottom = SaturateToInt(int64_t{y} + height);
    BeginShapeIn(GL_QUADS, colors, 4);
    SetColor(colors[0]);
    glVertex2i(x, y);
    SetColor(colors[1]);
    glVertex2i(right, y);
    SetColor(colors[2]);
    glVertex2i(right, bottom);
    SetColor(colors[3]);
    glVertex2i(x, bottom);
    glEnd();
}

// A frame of horizontal lines: full-width bands at the top and bottom, then
// the left and right bands between them. Rows outside the clipping rectangle
// or the screen would draw nothing and are not sent, so a frame of any height costs no more
// than the rows it can show.
void DrawOutlinedRectangle(int x, int y, int width, int height, int size, PixelRGBA color) {
    if (color.alpha == 0 || size <= 0 || height / 2 < 1) return;
    size = std::min(size, height / 2);
    auto each_row = [](int64_t first, int64_t last, auto line) {
        PixelBox rows = {INT64_MIN, first, INT64_MAX, last};
        if (!ClipBox(&rows)) return;
        for (int64_t j = rows.top; j <= rows.bottom; ++j) line(static_cast<int>(j));
    };
    // The ends are brought in to two pixels outside the screen, where no
    // end rule or magnification reaches the pixels inside.
    auto segment = [](int64_t x0, int64_t x1, int j) {
        const int64_t low = -2;
        const int64_t high = int64_t{g_state.screen_width} + 2;
        x0 = std::min(std::max(x0, low), high);
        x1 = std::min(std::max(x1, low), high);
        if (x0 == x1) return;
        glVertex2i(static_cast<int>(x0), j);
        glVertex2i(static_cast<int>(x1), j);
    };
    const int64_t left = x;
    const int64_t right = int64_t{x} + width;
    const int64_t top = y;
    const int64_t bottom = int64_t{y} + height - 1;

    BeginShapeIn(GL_LINES, &color, 1);
    SetColor(color);
    each_row(top, top + size - 1, [&](int j) { segment(left, right, j); });
    each_row(bottom - size + 1, bottom, [&](int j) { segment(left, right, j); });
    each_row(top + size, bottom - size, [&](int j) {
        segment(left, left + size, j);
        segment(right - size, right, j);
    });
    glEnd();
}
