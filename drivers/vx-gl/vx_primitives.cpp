// Shapes drawn as one glDrawArrays call each over client arrays of vertices
// and per-vertex colours, with the white texture bound so that the shader's
// texel × colour is the colour.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Points and lines are placed at pixel centres; filled shapes keep their
// edges on pixel boundaries so that they cover exactly their pixels.
constexpr float kCentre = 0.5f;

}  // namespace

namespace {

BatchVertex Vertex(const float* xy, int i, PixelRGBA color) { return BatchVertex{xy[2 * i], xy[2 * i + 1], 0, 0, color}; }

// The corners of primitive t of the mode (a strip or a fan as triangles, a
// strip or a loop of lines as segments), or false past the last one.
bool PrimitiveCorners(GLenum mode, int count, int t, int corners[3], int* size) {
    switch (mode) {
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
            if (t + 2 >= count) return false;
            mode == GL_TRIANGLE_FAN ? FanTriangle(t, corners) : StripTriangle(t, corners);
            *size = 3;
            return true;
        case GL_LINES:
            if (2 * t + 1 >= count) return false;
            corners[0] = 2 * t;
            corners[1] = 2 * t + 1;
            *size = 2;
            return true;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            if (t + 1 >= count + (mode == GL_LINE_LOOP && count >= 2 ? 1 : 0)) return false;
            corners[0] = t;
            corners[1] = (t + 1) % count;
            *size = 2;
            return true;
        default:  // points: one at a time
            if (t >= count) return false;
            corners[0] = t;
            *size = 1;
            return true;
    }
}

// A shape with a far vertex, primitive by primitive: those with a far
// corner are cut to the visible area, far points (never visible) dropped.
template <typename ColorOf>
void AppendWithFarVertices(GLenum mode, const float* xy, int count, ColorOf color_of) {
    const GLuint white = g_state.white_texture;
    int corners[3];
    int size = 0;
    for (int t = 0; PrimitiveCorners(mode, count, t, corners, &size); ++t) {
        BatchVertex v[3];
        bool far = false;
        for (int k = 0; k < size; ++k) {
            v[k] = Vertex(xy, corners[k], color_of(corners[k]));
            far = far || IsFar(v[k]);
        }
        if (size == 3 && far) {
            AppendCutTriangle(white, 0, v[0], v[1], v[2]);
        } else if (size == 2 && far) {
            AppendCutLine(white, v[0], v[1]);
        } else if (!far) {
            const GLenum primitive = size == 3 ? GL_TRIANGLES : size == 2 ? GL_LINES : GL_POINTS;
            std::copy(v, v + size, AppendVertices(primitive, white, 0, size));
        }
    }
}

// A strip or a fan becomes its triangles (see FanTriangle); anything else is
// appended as it is.
template <typename ColorOf>
void Append(GLenum mode, const float* xy, int count, ColorOf color_of) {
    if (!g_state.context || count <= 0) return;
    if (AnyFar(xy, count)) return AppendWithFarVertices(mode, xy, count, color_of);
    if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) {
        if (count < 3) return;
        BatchVertex* out = AppendVertices(GL_TRIANGLES, g_state.white_texture, 0, 3 * (count - 2));
        for (int t = 0; t + 2 < count; ++t) {
            int corners[3];
            if (mode == GL_TRIANGLE_FAN) {
                FanTriangle(t, corners);
            } else {
                StripTriangle(t, corners);
            }
            for (int corner : corners) *out++ = Vertex(xy, corner, color_of(corner));
        }
        return;
    }
    if (mode == GL_LINES) count -= count % 2;
    if (count <= 0) return;
    BatchVertex* out = AppendVertices(mode, g_state.white_texture, 0, count);
    for (int i = 0; i < count; ++i) out[i] = Vertex(xy, i, color_of(i));
}

}  // namespace

void DrawVertices(GLenum mode, const float* xy, const PixelRGBA* colors, int count) {
    Append(mode, xy, count, [colors](int i) { return colors[i]; });
}

void DrawVerticesOneColor(GLenum mode, const float* xy, PixelRGBA color, int count) {
    Append(mode, xy, count, [color](int) { return color; });
}

}  // namespace vxgl

using namespace vxgl;

namespace {

std::vector<float> SeriesVertices(DriverPoint** points, int length, float offset) {
    std::vector<float> xy;
    xy.reserve(static_cast<size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        xy.push_back(static_cast<float>(points[i]->x) + offset);
        xy.push_back(static_cast<float>(points[i]->y) + offset);
    }
    return xy;
}

uint32_t Pack(PixelRGBA c) {
    return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16 | uint32_t{c.alpha} << 24;
}

bool RectangleCulled(int x, int y, int w, int h) {
    const ClipRect& c = g_state.clip;
    return int64_t{x} + w < c.x || int64_t{y} + h < c.y || x > int64_t{c.x} + c.width || y > int64_t{c.y} + c.height;
}

}  // namespace

void DrawPoint(int x, int y, PixelRGBA color) {
    const float xy[2] = {x + kCentre, y + kCentre};
    DrawVerticesOneColor(GL_POINTS, xy, color, 1);
}

void DrawPointSeries(DriverPoint** points, int length, PixelRGBA color) {
    if (!points || length <= 0) return;
    const std::vector<float> xy = SeriesVertices(points, length, kCentre);
    DrawVerticesOneColor(GL_POINTS, xy.data(), color, length);
}

void DrawLine(const int x[2], const int y[2], PixelRGBA color) {
    const PixelRGBA colors[2] = {color, color};
    DrawGradientLine(x, y, colors);
}

void DrawGradientLine(const int x[2], const int y[2], const PixelRGBA colors[2]) {
    const float xy[4] = {x[0] + kCentre, y[0] + kCentre, x[1] + kCentre, y[1] + kCentre};
    DrawVertices(GL_LINES, xy, colors, 2);
}

void DrawLineSeries(DriverPoint** points, int length, PixelRGBA color, int type) {
    if (!points || length <= 0) return;
    const GLenum mode = type == LINE_STRIP ? GL_LINE_STRIP : type == LINE_LOOP ? GL_LINE_LOOP : GL_LINES;
    const std::vector<float> xy = SeriesVertices(points, length, kCentre);
    DrawVerticesOneColor(mode, xy.data(), color, length);
}

void DrawTriangle(const int x[3], const int y[3], PixelRGBA color) {
    const PixelRGBA colors[3] = {color, color, color};
    DrawGradientTriangle(x, y, colors);
}

void DrawGradientTriangle(const int x[3], const int y[3], const PixelRGBA colors[3]) {
    const float xy[6] = {float(x[0]), float(y[0]), float(x[1]), float(y[1]), float(x[2]), float(y[2])};
    DrawVertices(GL_TRIANGLE_STRIP, xy, colors, 3);
}

// A strip over the points in their order: convex shapes given in strip
// order fill; invert is not supported.
void DrawPolygon(DriverPoint** points, int length, int, PixelRGBA color) {
    if (!points || length <= 0) return;
    const std::vector<float> xy = SeriesVertices(points, length, 0.0f);
    DrawVerticesOneColor(GL_TRIANGLE_STRIP, xy.data(), color, length);
}

void DrawOutlinedRectangle(int x, int y, int w, int h, int size, PixelRGBA color) {
    if (RectangleCulled(x, y, w, h) || size == 0) return;
    const float fx = float(x), fy = float(y), fw = float(w), fh = float(h), s = float(size);
    const float xy[20] = {fx,      fy,          fx + s,      fy + s,      fx,      fy + fh,     fx + s,
                          fy + fh - s, fx + fw, fy + fh,     fx + fw - s, fy + fh - s, fx + fw, fy,
                          fx + fw - s, fy + s,  fx,          fy,          fx + s,  fy + s};
    DrawVerticesOneColor(GL_TRIANGLE_STRIP, xy, color, 10);
}

void DrawRectangle(int x, int y, int w, int h, PixelRGBA color) {
    const PixelRGBA colors[4] = {color, color, color, color};
    DrawGradientRectangle(x, y, w, h, colors);
}

namespace {

// The part of the screen the scissor box lets through covered by the rectangle.
bool CoversVisibleBox(int x, int y, int w, int h) {
    const ClipRect& c = g_state.clip;
    const int64_t left = std::max<int64_t>(c.x, 0);
    const int64_t top = std::max<int64_t>(c.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{c.x} + c.width, g_state.screen_width);
    const int64_t bottom = std::min<int64_t>(int64_t{c.y} + c.height, g_state.screen_height);
    return w > 0 && h > 0 && x <= left && y <= top && int64_t{x} + w >= right && int64_t{y} + h >= bottom;
}

}  // namespace

void DrawGradientRectangle(int x, int y, int w, int h, const PixelRGBA colors[4]) {
    if (RectangleCulled(x, y, w, h)) return;
    // One opaque colour over everything the scissor box shows is a clear.
    const uint32_t first = Pack(colors[0]);
    if (colors[0].alpha == 255 && Pack(colors[1]) == first && Pack(colors[2]) == first && Pack(colors[3]) == first &&
        CoversVisibleBox(x, y, w, h)) {
        ClearTo(colors[0]);
        return;
    }
    const float xy[8] = {float(x),     float(y),     float(x) + w, float(y),
                         float(x) + w, float(y) + h, float(x),     float(y) + h};
    DrawVertices(GL_TRIANGLE_FAN, xy, colors, 4);
}

// The complex shapes are not drawn by this driver.
void DrawOutlinedComplex(int, int, int, int, int, int, int, PixelRGBA, int) {}
void DrawFilledComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
void DrawGradientComplex(int, int, int, int, int, int, int, float, float, int, const PixelRGBA*) {}
