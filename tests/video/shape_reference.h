// talvek_gl's circles and ellipses as the plain walks over every step would
// draw them: each point through DrawPoint and each span through DrawLine.
// The driver visits only the steps that can show; drawn beside these, its
// pixels must come out exactly the same, overlaps and clipping included.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/devices/video.h"

namespace talvek_test {

namespace reference {

// Builds the expected picture for the driver's circles and ellipses by stepping through them in
// the plainest way. WalkCircle and WalkEllipse do the integer stepping and hand each step to a
// callback; the shape functions turn a step into mirrored points or rows and work out its alpha.
// All drawing goes through Point and Line to the driver, so blending and clipping are the driver's
// own in both pictures. ReferenceShapes pairs each walk with the driver call that takes the same
// arguments.
constexpr float kHalfPi = 1.5707964f;

inline void Point(int64_t x, int64_t y, PixelRGBA color) {
    GetVideoDriver().DrawPoint(static_cast<int>(x), static_cast<int>(y), color);
}

// Mirrors one step into all eight octants. Offsets count from 1 and the centre lies on the corner
// between pixels: i = 1 gives columns cx and cx - 1, and j = r gives rows cy - r and cy + r - 1.
inline void Pair(int cx, int cy, int64_t i, int64_t j, PixelRGBA color) {
    Point(cx + i - 1, cy - j, color);
    Point(cx - i, cy - j, color);
    Point(cx + i - 1, cy + j - 1, color);
    Point(cx - i, cy + j - 1, color);
    // On the diagonal the swapped points are the same four again, and drawing them twice would
    // blend a half-transparent colour twice.
    if (i != j) {
        Point(cx + j - 1, cy - i, color);
        Point(cx - j, cy - i, color);
        Point(cx + j - 1, cy + i - 1, color);
        Point(cx - j, cy + i - 1, color);
    }
}

// Visits one octant: i rises from 1, and j drops by one when that brings the next point nearer to
// the circle. For r = 3 it starts at (1, 3); at i = 2, |4 + 4 - 9| = 1 beats |4 + 9 - 9| = 4, so
// (2, 2) follows, and j = 1 then ends the walk.
template <typename Column>
void WalkCircle(int64_t r, Column column) {
    int64_t j = r;
    int64_t i = 1;
    while (j >= i) {
        column(i, j);
        ++i;
        if (std::llabs(i * i + (j - 1) * (j - 1) - r * r) < std::llabs(i * i + j * j - r * r)) --j;
    }
}

// Truncates rather than rounds: a weight of 0.9 on alpha 128 gives 115.
inline uint8_t Fraction(float weight, uint8_t alpha) { return static_cast<uint8_t>(static_cast<int>(weight * alpha)); }

inline void OutlinedCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    if (color.alpha == 0 || r <= 0) return;
    const int64_t r2 = int64_t{r} * r;
    const int64_t inner2 = int64_t{r - 2} * (r - 2);
    WalkCircle(r, [&](int64_t i, int64_t j) {
        if (antialias != 1) return Pair(cx, cy, i, j, color);
        for (int64_t k = j; k >= i; --k) {
            // The walk can step just outside the circle, as (1, 6) does for r = 6 with 37 against
            // 36. The cut to r2 keeps d from exceeding 1 there.
            const int64_t g = std::min(k * k + i * i, r2);
            if (g <= inner2) continue;
            // The shade is strongest at radius r - 1 and fades to both sides. With r = 6 and alpha
            // 128, (1, 4) has g = 17 and d = 0.877 and gets alpha 38, while (1, 6) gets 0.
            const float d = std::fabs(std::sqrt(static_cast<float>(g)) - r + 1);
            PixelRGBA shade = color;
            shade.alpha = Fraction(std::sin(std::sin((1 - d) * kHalfPi) * kHalfPi), color.alpha);
            Pair(cx, cy, i, k, shade);
        }
    });
}

inline void FilledCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    if (color.alpha == 0 || r <= 0) return;
    const int64_t r2 = int64_t{r} * r;
    const int64_t edge2 = int64_t{r - 1} * (r - 1);
    WalkCircle(r, [&](int64_t i, int64_t j) {
        // Running k from j down to the diagonal fills the octant's column, so with the mirroring
        // in Pair each pixel of the disc is drawn once.
        for (int64_t k = j; k >= i; --k) {
            PixelRGBA shade = color;
            if (antialias) {
                const int64_t g = std::min(k * k + i * i, r2);
                if (edge2 < g) shade.alpha = Fraction(r - std::sqrt(static_cast<float>(g)), color.alpha);
            }
            Pair(cx, cy, i, k, shade);
        }
    });
}

inline void GradientCircle(int cx, int cy, int r, const PixelRGBA colors[2], int antialias) {
    if ((colors[0].alpha == 0 && colors[1].alpha == 0) || r <= 0) return;
    const float radius = static_cast<float>(r);
    auto channel = [](uint8_t centre, uint8_t edge, float w) {
        return static_cast<uint8_t>(static_cast<int>(edge - (edge - centre) * w));
    };
    WalkCircle(r, [&](int64_t i, int64_t j) {
        for (int64_t k = j; k >= i; --k) {
            const float m = std::min(std::sqrt(static_cast<float>(k * k + i * i)), radius);
            // The weight falls from 1 at the centre to 0 at the rim. For r = 2, the pixel (1, 1)
            // has m = 1.414 and w = 0.444, so a red going from 250 to 10 becomes 116.
            const float w = std::sin((1 - m / radius) * kHalfPi);
            PixelRGBA shade = {channel(colors[0].red, colors[1].red, w), channel(colors[0].green, colors[1].green, w),
                               channel(colors[0].blue, colors[1].blue, w), channel(colors[0].alpha, colors[1].alpha, w)};
            if (antialias && m > radius - 1) shade.alpha = Fraction(radius - m, shade.alpha);
            Pair(cx, cy, i, k, shade);
        }
    });
}

// Kennedy's walk over every step, as the driver describes it.
template <typename Region1, typename Region2>
void WalkEllipse(int64_t a, int64_t b, Region1 region1, Region2 region2) {
    // The first pass starts at (a, 0) and steps y, the second at (0, b) and steps x; each ends
    // when stop_x and stop_y cross. For a = 4, b = 2 they give (4, 0), then (0, 2), (1, 2), (2, 2)
    // and (3, 1). The sign of a radius survives in the starting values: a negative a with b
    // nonzero makes stop_x negative and skips the first pass.
    int64_t x = a, y = 0, xchange = b * b * (1 - 2 * a), ychange = a * a, error = 0, stop_x = 2 * b * b * a,
            stop_y = 0;
    while (stop_x >= stop_y) {
        region1(x, y);
        ++y;
        stop_y += 2 * a * a;
        error += ychange;
        ychange += 2 * a * a;
        if (2 * error + xchange > 0) {
            --x;
            stop_x -= 2 * b * b;
            error += xchange;
            xchange += 2 * b * b;
        }
    }
    x = 0, y = b, xchange = b * b, ychange = a * a * (1 - 2 * b), error = 0, stop_x = 0, stop_y = 2 * a * a * b;
    while (stop_x <= stop_y) {
        const int64_t step_x = x;
        ++x;
        stop_x += 2 * b * b;
        error += xchange;
        xchange += 2 * b * b;
        const bool y_decreases = 2 * error + ychange > 0;
        region2(step_x, y, y_decreases);
        if (y_decreases) {
            --y;
            stop_y -= 2 * a * a;
            error += ychange;
            ychange += 2 * a * a;
        }
    }
}

inline void Line(int64_t x0, int64_t x1, int64_t y, PixelRGBA color) {
    const int xs[2] = {static_cast<int>(x0), static_cast<int>(x1)};
    const int ys[2] = {static_cast<int>(y), static_cast<int>(y)};
    GetVideoDriver().DrawLine(xs, ys, color);
}

inline void OutlinedEllipse(int cx, int cy, int a, int b, PixelRGBA color) {
    // With both radii 0 the stop values would never change and the walk would not end.
    if (color.alpha == 0 || (a == 0 && b == 0)) return;
    auto plot = [&](int64_t x, int64_t y) {
        Point(cx + x, cy + y, color);
        Point(cx - 1 - x, cy + y, color);
        Point(cx - 1 - x, cy - 1 - y, color);
        Point(cx + x, cy - 1 - y, color);
    };
    WalkEllipse(a, b, plot, [&](int64_t x, int64_t y, bool) { plot(x, y); });
}

inline void FilledEllipse(int cx, int cy, int a, int b, PixelRGBA color) {
    if (color.alpha == 0 || (a == 0 && b == 0)) return;
    WalkEllipse(
        a, b,
        [&](int64_t x, int64_t y) {
            Line(cx - x - 1, cx + x, cy - 1 - y, color);
            Line(cx - x - 1, cx + x, cy + y, color);
        },
        [&](int64_t x, int64_t y, bool y_decreases) {
            // Steps that keep y are dropped, since several spans on one row would blend it more
            // than once. For a = 4, b = 2, the steps (0, 2) and (1, 2) draw nothing and (2, 2)
            // draws the row.
            if (!y_decreases) return;
            Line(cx - x - 2, cx + x + 1, cy - 1 - y, color);
            Line(cx - x - 2, cx + x + 1, cy + y, color);
        });
}

}  // namespace reference

// One shape drawn by the driver and by the reference walk.
struct ReferenceShape {
    std::string name;
    std::function<void()> driver;
    std::function<void()> walk;
};

// Circles and ellipses of every kind and of sizes and places that reach past
// the screen's edges, in half-transparent colours so that a pixel drawn twice
// shows.
inline std::vector<ReferenceShape> ReferenceShapes(int width, int height) {
    const PixelRGBA half = {255, 200, 100, 128};
    const PixelRGBA shades[2] = {{250, 20, 40, 200}, {10, 240, 90, 100}};
    // The closures hold the table by reference and look up the entry when they run, because the
    // test parameters are made before a driver is loaded. The colours and sizes are copied, so
    // they outlive this function.
    const VideoDriverTable& d = GetVideoDriver();
    std::vector<ReferenceShape> shapes;
    struct Place {
        int x, y;
    };
    const Place places[] = {{width / 2, height / 2}, {-7, height / 3}, {width + 4, 5}, {width / 3, height + 9}};
    for (const Place& p : places) {
        for (int r : {1, 2, 3, 6, 17, 40, 90}) {
            const std::string at = std::to_string(p.x) + "_" + std::to_string(p.y) + "_r" + std::to_string(r);
            for (int aa : {0, 1}) {
                const std::string tail = at + (aa ? "_aa" : "");
                shapes.push_back({"outlined_circle_" + tail, [=, &d] { d.DrawOutlinedCircle(p.x, p.y, r, half, aa); },
                                  [=] { reference::OutlinedCircle(p.x, p.y, r, half, aa); }});
                shapes.push_back({"filled_circle_" + tail, [=, &d] { d.DrawFilledCircle(p.x, p.y, r, half, aa); },
                                  [=] { reference::FilledCircle(p.x, p.y, r, half, aa); }});
                shapes.push_back({"gradient_circle_" + tail,
                                  [=, &d] { d.DrawGradientCircle(p.x, p.y, r, shades, aa); },
                                  [=] { reference::GradientCircle(p.x, p.y, r, shades, aa); }});
            }
        }
        const int radii[][2] = {{4, 2}, {2, 1}, {1, 1}, {0, 5}, {7, 0}, {-6, 4}, {5, -3}, {-3, 0},
                                {0, -4}, {30, 3}, {3, 30}, {60, 41}, {100, 7}, {13, 80}};
        for (const auto& r : radii) {
            const std::string at = std::to_string(p.x) + "_" + std::to_string(p.y) + "_" +
                                   std::to_string(r[0]) + "x" + std::to_string(r[1]);
            const int a = r[0], b = r[1];
            shapes.push_back({"outlined_ellipse_" + at, [=, &d] { d.DrawOutlinedEllipse(p.x, p.y, a, b, half); },
                              [=] { reference::OutlinedEllipse(p.x, p.y, a, b, half); }});
            shapes.push_back({"filled_ellipse_" + at, [=, &d] { d.DrawFilledEllipse(p.x, p.y, a, b, half); },
                              [=] { reference::FilledEllipse(p.x, p.y, a, b, half); }});
        }
    }
    for (ReferenceShape& s : shapes) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so a centre
        // at -7 is written m7.
        for (char& c : s.name) {
            if (c == '-') c = 'm';
        }
    }
    return shapes;
}

}  // namespace talvek_test
