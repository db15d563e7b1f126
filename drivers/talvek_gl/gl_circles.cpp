// Circles, centred between pixels: one walk over the columns of an octant,
// each step plotted in all eight octants.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drivers/talvek_gl/gl_state.h"

using namespace talvek_gl;

namespace {

constexpr float kHalfPi = 1.5707964f;

void Point(int64_t x, int64_t y, PixelRGBA color) {
    SetColor(color);
    glVertex2i(static_cast<int>(x), static_cast<int>(y));
}

// The pair (i, j) in all octants: four points, and four more with i and j
// exchanged off the diagonal.
void PlotPair(int cx, int cy, int64_t i, int64_t j, PixelRGBA color) {
    Point(cx + i - 1, cy - j, color);
    Point(cx - i, cy - j, color);
    Point(cx + i - 1, cy + j - 1, color);
    Point(cx - i, cy + j - 1, color);
    if (i != j) {
        Point(cx + j - 1, cy - i, color);
        Point(cx - j, cy - i, color);
        Point(cx + j - 1, cy + i - 1, color);
        Point(cx - j, cy + i - 1, color);
    }
}

// column(i, j) for each column i of the octant, j being the outline's row.
template <typename Column>
void WalkCircle(int64_t r, Column column) {
    int64_t j = r;
    int64_t i = 1;
    while (j >= i) {
        column(i, j);
        ++i;
        const int64_t r2 = r * r;
        if (std::llabs(i * i + (j - 1) * (j - 1) - r2) < std::llabs(i * i + j * j - r2)) --j;
    }
}

// A circle whose box misses the clipping rectangle draws nothing.
bool Visible(int cx, int cy, int r) {
    PixelBox box = {int64_t{cx} - r - 1, int64_t{cy} - r - 1, int64_t{cx} + r, int64_t{cy} + r};
    return r > 0 && ClipBox(&box);
}

uint8_t Fraction(float weight, uint8_t alpha) { return static_cast<uint8_t>(static_cast<int>(weight * alpha)); }

}  // namespace

void DrawOutlinedCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    if (color.alpha == 0 || !Visible(cx, cy, r)) return;
    const int64_t r2 = int64_t{r} * r;
    const int64_t inner2 = int64_t{r - 2} * (r - 2);
    BeginShape(GL_POINTS);
    WalkCircle(r, [&](int64_t i, int64_t j) {
        if (antialias != 1) {
            PlotPair(cx, cy, i, j, color);
            return;
        }
        for (int64_t k = j; k >= i; --k) {
            const int64_t g = std::min(k * k + i * i, r2);
            if (g <= inner2) continue;
            const float d = std::fabs(std::sqrt(static_cast<float>(g)) - r + 1);
            PixelRGBA shade = color;
            shade.alpha = Fraction(std::sin(std::sin((1 - d) * kHalfPi) * kHalfPi), color.alpha);
            PlotPair(cx, cy, i, k, shade);
        }
    });
    glEnd();
}

void DrawFilledCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    if (color.alpha == 0 || !Visible(cx, cy, r)) return;
    const int64_t r2 = int64_t{r} * r;
    const int64_t edge2 = int64_t{r - 1} * (r - 1);
    BeginShape(GL_POINTS);
    WalkCircle(r, [&](int64_t i, int64_t j) {
        for (int64_t k = j; k >= i; --k) {
            PixelRGBA shade = color;
            if (antialias) {
                const int64_t g = std::min(k * k + i * i, r2);
                if (edge2 < g) shade.alpha = Fraction(r - std::sqrt(static_cast<float>(g)), color.alpha);
            }
            PlotPair(cx, cy, i, k, shade);
        }
    });
    glEnd();
}

// Shaded from colors[0] at the centre to colors[1] at the edge.
void DrawGradientCircle(int cx, int cy, int r, const PixelRGBA colors[2], int antialias) {
    if ((colors[0].alpha == 0 && colors[1].alpha == 0) || !Visible(cx, cy, r)) return;
    const PixelRGBA c0 = colors[0];
    const PixelRGBA c1 = colors[1];
    const float radius = static_cast<float>(r);
    auto channel = [](uint8_t centre, uint8_t edge, float w) {
        return static_cast<uint8_t>(static_cast<int>(edge - (edge - centre) * w));
    };
    BeginShape(GL_POINTS);
    WalkCircle(r, [&](int64_t i, int64_t j) {
        for (int64_t k = j; k >= i; --k) {
            const float m = std::min(std::sqrt(static_cast<float>(k * k + i * i)), radius);
            const float w = std::sin((1 - m / radius) * kHalfPi);
            PixelRGBA shade = {channel(c0.red, c1.red, w), channel(c0.green, c1.green, w),
                               channel(c0.blue, c1.blue, w), channel(c0.alpha, c1.alpha, w)};
            if (antialias && m > radius - 1) shade.alpha = Fraction(radius - m, shade.alpha);
            PlotPair(cx, cy, i, k, shade);
        }
    });
    glEnd();
}
