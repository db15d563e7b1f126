// Shapes that are one OpenGL primitive each, and the outlined rectangle.
#include <algorithm>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

void DrawPoint(int x, int y, PixelRGBA color) {
    BeginShape(GL_POINTS);
    SetColor(color);
    glVertex2i(x, y);
    glEnd();
}

void DrawPointSeries(DriverPoint** points, int length, PixelRGBA color) {
    if (color.alpha == 0 || !points || length <= 0) return;
    BeginShape(GL_POINTS);
    SetColor(color);
    for (int i = 0; i < length; ++i) glVertex2i(points[i]->x, points[i]->y);
    glEnd();
}

void DrawLine(const int x[2], const int y[2], PixelRGBA color) {
    BeginShape(GL_LINES);
    SetColor(color);
    glVertex2i(x[0], y[0]);
    glVertex2i(x[1], y[1]);
    glEnd();
}

void DrawGradientLine(const int x[2], const int y[2], const PixelRGBA colors[2]) {
    BeginShape(GL_LINES);
    SetColor(colors[0]);
    glVertex2i(x[0], y[0]);
    SetColor(colors[1]);
    glVertex2i(x[1], y[1]);
    glEnd();
}

void DrawLineSeries(DriverPoint** points, int length, PixelRGBA color, int type) {
    if (color.alpha == 0 || !points || length <= 0) return;
    GLenum primitive;
    switch (type) {
        case LINE_MULTIPLE: primitive = GL_LINES; break;
        case LINE_STRIP: primitive = GL_LINE_STRIP; break;
        case LINE_LOOP: primitive = GL_LINE_LOOP; break;
        default: return;
    }
    BeginShape(primitive);
    SetColor(color);
    for (int i = 0; i < length; ++i) glVertex2i(points[i]->x, points[i]->y);
    glEnd();
}

void DrawTriangle(const int x[3], const int y[3], PixelRGBA color) {
    BeginShape(GL_TRIANGLES);
    SetColor(color);
    for (int i = 0; i < 3; ++i) glVertex2i(x[i], y[i]);
    glEnd();
}

void DrawGradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]) {
    BeginShape(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) {
        SetColor(colors[i]);
        glVertex2i(x[i], y[i]);
    }
    glEnd();
}

void DrawRectangle(int x, int y, int width, int height, PixelRGBA color) {
    if (color.alpha == 0) return;
    BeginShape(GL_QUADS);
    SetColor(color);
    glVertex2i(x, y);
    glVertex2i(x + width, y);
    glVertex2i(x + width, y + height);
    glVertex2i(x, y + height);
    glEnd();
}

void DrawGradientRectangle(int x, int y, int width, int height, const PixelRGBA colors[4]) {
    BeginShape(GL_QUADS);
    SetColor(colors[0]);
    glVertex2i(x, y);
    SetColor(colors[1]);
    glVertex2i(x + width, y);
    SetColor(colors[2]);
    glVertex2i(x + width, y + height);
    SetColor(colors[3]);
    glVertex2i(x, y + height);
    glEnd();
}

// A frame of horizontal lines: full-width bands at the top and bottom, then
// the left and right bands between them.
void DrawOutlinedRectangle(int x, int y, int width, int height, int size, PixelRGBA color) {
    if (color.alpha == 0 || size <= 0 || height / 2 < 1) return;
    size = std::min(size, height / 2);
    BeginShape(GL_LINES);
    SetColor(color);
    for (int j = y; j < y + size; ++j) {
        const int r = y + height - 1 - (j - y);
        glVertex2i(x, j);
        glVertex2i(x + width, j);
        glVertex2i(x, r);
        glVertex2i(x + width, r);
    }
    for (int j = y + size; j < y + height - size; ++j) {
        glVertex2i(x, j);
        glVertex2i(x + size, j);
        glVertex2i(x + width - size, j);
        glVertex2i(x + width, j);
    }
    glEnd();
}
