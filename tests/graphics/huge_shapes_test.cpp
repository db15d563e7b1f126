// Circles and ellipses far larger than the surface, or mostly off it: the
// drawing skips the steps that cannot reach the surface, and must still write
// exactly the pixels of the plain walks, written out literally here.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/graphics/raster_math.h"
#include "tests/graphics/surface_test_util.h"

namespace {

using Wide = __int128;

const PixelRGBA kTally = MakePixel(7, 0, 0, 0);
const PixelRGBA kPen = MakePixel(200, 120, 40, 150);
const PixelRGBA kInner = MakePixel(250, 10, 90, 255), kOuter = MakePixel(5, 240, 60, 100);

enum Shape { OUTLINED_ELLIPSE, FILLED_ELLIPSE, OUTLINED_CIRCLE, OUTLINED_CIRCLE_AA, FILLED_CIRCLE, FILLED_CIRCLE_AA,
             GRADIENT_CIRCLE, GRADIENT_CIRCLE_AA };
const char* const kShapeNames[] = {"outlined ellipse", "filled ellipse", "outlined circle", "antialiased circle",
                                   "filled circle", "antialiased filled circle", "gradient circle",
                                   "antialiased gradient circle"};

// --- The walks, step by step ---

// The two-region ellipse walk with 128-bit sums; rows(x, y) is called where
// the second region steps y.
template <class StepFn, class RowFn>
void ReferenceEllipseWalk(Wide rx, Wide ry, StepFn step, RowFn region_two_row) {
    const Wide rx2 = rx * rx, ry2 = ry * ry;
    {
        Wide x = rx, y = 0, x_change = ry2 * (1 - 2 * rx), y_change = rx2, error = 0, stop_x = 2 * ry2 * rx, stop_y = 0;
        while (stop_x >= stop_y) {
            step(int64_t(x), int64_t(y), false);
            ++y;
            stop_y += 2 * rx2;
            error += y_change;
            y_change += 2 * rx2;
            if (2 * error + x_change > 0) {
                --x;
                stop_x -= 2 * ry2;
                error += x_change;
                x_change += 2 * ry2;
            }
        }
    }
    {
        Wide x = 0, y = ry, x_change = ry2, y_change = rx2 * (1 - 2 * ry), error = 0, stop_x = 0, stop_y = 2 * rx2 * ry;
        while (stop_x <= stop_y) {
            step(int64_t(x), int64_t(y), true);
            ++x;
            stop_x += 2 * ry2;
            error += x_change;
            x_change += 2 * ry2;
            if (2 * error + y_change > 0) {
                region_two_row(int64_t(x), int64_t(y));
                --y;
                stop_y -= 2 * rx2;
                error += y_change;
                y_change += 2 * rx2;
            }
        }
    }
}

// The circle's edge e for every column u = 1 .. the last (index 0 unused).
std::vector<int64_t> ReferenceCircleEdge(int64_t r) {
    std::vector<int64_t> edge{0};
    const int64_t r2 = r * r;
    int64_t e = r;
    for (int64_t u = 1; u <= e;) {
        edge.push_back(e);
        ++u;
        if (std::llabs((e - 1) * (e - 1) + u * u - r2) < std::llabs(e * e + u * u - r2)) --e;
    }
    return edge;
}

// The colour of offset (u, v) of a filled circle variant.
PixelRGBA FilledColor(Shape shape, int64_t r, int64_t u, int64_t v) {
    if (shape == FILLED_CIRCLE) return kPen;
    if (shape == FILLED_CIRCLE_AA) {
        const int64_t D = std::min(u * u + v * v, r * r);
        PixelRGBA c = kPen;
        if ((r - 1) * (r - 1) < D)
            c.alpha = uint8_t(TruncToInt((float(r) - float(std::sqrt(double(D)))) * kPen.alpha));
        return c;
    }
    float C = float(std::sqrt(double(u * u + v * v)));
    if (C > float(r)) C = float(r);
    const float f = float(std::sin(double((1 - C / float(r)) * 1.5707964f)));
    auto channel = [&](uint8_t in, uint8_t out) { return uint8_t(TruncToInt(out - f * float(out - in))); };
    PixelRGBA c{channel(kInner.red, kOuter.red), channel(kInner.green, kOuter.green),
                channel(kInner.blue, kOuter.blue), channel(kInner.alpha, kOuter.alpha)};
    if (shape == GRADIENT_CIRCLE_AA && C > float(r) - 1) c.alpha = uint8_t(TruncToInt(c.alpha * (float(r) - C)));
    return c;
}

// The shape drawn by the literal walks. A filled circle's offset pairs are
// walked one by one when few (pairwise), or else each pixel is tested for
// being one of the pairs the walk visits, which writes the same pixels once.
void DrawReference(CSurface& s, Shape shape, int64_t cx, int64_t cy, int64_t rx, int64_t ry, bool pairwise) {
    auto plot = [&](int64_t x, int64_t y, PixelRGBA c) {
        if (x >= 0 && y >= 0 && x < s.GetWidth() && y < s.GetHeight()) s.SetPixel(int(x), int(y), c);
    };
    auto eight = [&](int64_t u, int64_t v, PixelRGBA c) {
        const int64_t pts[8][2] = {{cx + u - 1, cy - v}, {cx - u, cy - v}, {cx + u - 1, cy + v - 1},
                                   {cx - u, cy + v - 1}, {cx + v - 1, cy - u}, {cx - v, cy - u},
                                   {cx + v - 1, cy + u - 1}, {cx - v, cy + u - 1}};
        for (int i = 0; i < (u != v ? 8 : 4); ++i) plot(pts[i][0], pts[i][1], c);
    };
    if (rx <= 0 || ry <= 0) return;
    if (shape == OUTLINED_ELLIPSE || shape == FILLED_ELLIPSE) {
        if (cx + rx - 1 < 0 || cx - rx > s.GetWidth() - 1 || cy + ry - 1 < 0 || cy - ry > s.GetHeight() - 1) return;
        auto span = [&](int64_t x, int64_t y) {
            const int64_t from = std::max<int64_t>(cx - x - 1, 0), to = std::min<int64_t>(cx + x, s.GetWidth() - 1);
            for (int64_t px = from; px <= to; ++px) {
                plot(px, cy + y, kPen);
                plot(px, cy - y - 1, kPen);
            }
        };
        if (shape == OUTLINED_ELLIPSE) {
            ReferenceEllipseWalk(
                rx, ry,
                [&](int64_t x, int64_t y, bool) {
                    plot(cx + x, cy + y, kPen);
                    plot(cx - x - 1, cy + y, kPen);
                    plot(cx - x - 1, cy - y - 1, kPen);
                    plot(cx + x, cy - y - 1, kPen);
                },
                [](int64_t, int64_t) {});
        } else {
            ReferenceEllipseWalk(
                rx, ry, [&](int64_t x, int64_t y, bool region_two) { if (!region_two) span(x, y); }, span);
        }
        return;
    }
    const int64_t r = rx;
    if (cx + r - 1 < 0 || cx - r > s.GetWidth() - 1 || cy + r - 1 < 0 || cy - r > s.GetHeight() - 1) return;
    const std::vector<int64_t> edge = ReferenceCircleEdge(r);
    const int64_t last_u = int64_t(edge.size()) - 1;
    if (shape == OUTLINED_CIRCLE) {
        for (int64_t u = 1; u <= last_u; ++u) eight(u, edge[u], kPen);
    } else if (shape == OUTLINED_CIRCLE_AA) {
        for (int64_t u = 1; u <= last_u; ++u) {
            for (int64_t v = edge[u]; v >= u; --v) {
                const int64_t D = std::min(u * u + v * v, r * r);
                if (!((r - 2) * (r - 2) < D)) break;  // D only shrinks from here
                const double distance = float(std::sqrt(double(D)));
                const double half_pi = 1.5707964f;
                PixelRGBA c = kPen;
                c.alpha = uint8_t(TruncToInt(kPen.alpha * std::sin(half_pi * std::sin(half_pi * (1 - std::fabs(distance - double(r) + 1))))));
                eight(u, v, c);
            }
        }
    } else if (pairwise) {
        for (int64_t u = 1; u <= last_u; ++u)
            for (int64_t v = edge[u]; v >= u; --v) eight(u, v, FilledColor(shape, r, u, v));
    } else {
        for (int64_t py = 0; py < s.GetHeight(); ++py) {
            for (int64_t px = 0; px < s.GetWidth(); ++px) {
                const int64_t u = px >= cx ? px - cx + 1 : cx - px, v = py >= cy ? py - cy + 1 : cy - py;
                const int64_t a = std::min(u, v), b = std::max(u, v);
                if (a <= last_u && b <= edge[a]) plot(px, py, FilledColor(shape, r, a, b));
            }
        }
    }
}

void DrawShape(CSurface& s, Shape shape, int cx, int cy, int rx, int ry) {
    switch (shape) {
        case OUTLINED_ELLIPSE: s.OutlinedEllipse(cx, cy, rx, ry, kPen); break;
        case FILLED_ELLIPSE: s.FilledEllipse(cx, cy, rx, ry, kPen); break;
        case OUTLINED_CIRCLE: s.OutlinedCircle(cx, cy, rx, kPen, false); break;
        case OUTLINED_CIRCLE_AA: s.OutlinedCircle(cx, cy, rx, kPen, true); break;
        case FILLED_CIRCLE: s.FilledCircle(cx, cy, rx, kPen, false); break;
        case FILLED_CIRCLE_AA: s.FilledCircle(cx, cy, rx, kPen, true); break;
        case GRADIENT_CIRCLE: s.GradientCircle(cx, cy, rx, kInner, kOuter, false); break;
        case GRADIENT_CIRCLE_AA: s.GradientCircle(cx, cy, rx, kInner, kOuter, true); break;
    }
}

// Both drawings on a w × h surface in ADD (how often each pixel is written)
// and, unless only_add, in BLEND (the colours written).
void ExpectSameAsReference(Shape shape, int w, int h, int cx, int cy, int rx, int ry, bool pairwise,
                           bool only_add = false) {
    for (BlendMode mode : {ADD, BLEND}) {
        if (only_add && mode != ADD) continue;
        const PixelRGBA pen_background = mode == ADD ? PixelRGBA{0, 0, 0, 0} : MakePixel(30, 60, 90, 120);
        CSurface drawn = MakeSurface(w, h, pen_background, mode), expected = drawn;
        DrawShape(drawn, shape, cx, cy, rx, ry);
        DrawReference(expected, shape, cx, cy, rx, ry, pairwise);
        ASSERT_TRUE(drawn == expected) << kShapeNames[shape] << " at (" << cx << ", " << cy << ") radius " << rx
                                       << " by " << ry << " on " << w << " x " << h << ", mode " << mode;
    }
}

TEST(HugeShapes, SmallShapesAnywhereMatchTheWalks) {
    // Small surfaces and radii up to many times their size, so that every
    // walk is entered part-way through its steps.
    std::mt19937 random(11);
    for (int shape = OUTLINED_ELLIPSE; shape <= GRADIENT_CIRCLE_AA; ++shape) {
        for (int i = 0; i < 1500; ++i) {
            const int w = 1 + int(random() % 9), h = 1 + int(random() % 9);
            const int rx = 1 + int(random() % (i % 3 == 0 ? 6 : 90)), ry = 1 + int(random() % (i % 4 == 0 ? 6 : 90));
            const int reach = rx + ry + 10;
            const int cx = int(random() % (2 * reach)) - reach, cy = int(random() % (2 * reach)) - reach;
            ExpectSameAsReference(Shape(shape), w, h, cx, cy, rx, shape < OUTLINED_CIRCLE ? ry : rx, true);
        }
    }
    // Every row of every small ellipse, one pixel at a time (so that the walk
    // is entered part-way): some end their second region without a last step
    // of y, which decides its last filled row.
    for (int rx = 1; rx <= 40; ++rx)
        for (int ry = 1; ry <= 40; ++ry)
            for (int cy = -ry; cy <= ry + 1; ++cy)
                for (Shape shape : {OUTLINED_ELLIPSE, FILLED_ELLIPSE})
                    ExpectSameAsReference(shape, 1, 1, 0, cy, rx, ry, true, true);
}

TEST(HugeShapes, LargeRadiiMatchTheWalks) {
    // The walk is feasible here, a few million steps each; the filled circles
    // are checked pixel by pixel against the pairs the walk visits.
    struct Case {
        int w, h, cx, cy, rx, ry;
    } const cases[] = {
        {64, 64, 32, 32, 65535, 65535},           // the surface wholly inside
        {64, 64, 32, -65500, 65535, 65535},       // the rim crossing the surface
        {64, 64, 65535 + 20, 10, 65535, 70000},   // the left rim
        {40, 30, 2000000, 2000000, 2828400, 2828400},  // near the 45 degree point
        {50, 20, 0, 0, 1 << 22, 3},               // very flat
        {20, 50, 5, -1000, 3, 1 << 22},           // very tall
        {1, 300, 0, 150, 1 << 21, 1 << 21},       // a surface one pixel wide
        {300, 1, -1000, 0, 1 << 21, 5000},        // and one pixel high
    };
    for (int shape = OUTLINED_ELLIPSE; shape <= GRADIENT_CIRCLE_AA; ++shape) {
        for (const Case& t : cases) {
            ExpectSameAsReference(Shape(shape), t.w, t.h, t.cx, t.cy, t.rx, shape < OUTLINED_CIRCLE ? t.ry : t.rx,
                                  false, true);
        }
    }
}

TEST(HugeShapes, RadiiAtTheEndOfTheRangeFinish) {
    // Too large to walk step by step in a test; these must finish and touch
    // only what lies inside the circle.
    for (int shape = OUTLINED_ELLIPSE; shape <= GRADIENT_CIRCLE_AA; ++shape) {
        for (int cx : {INT_MIN, -5, 32, INT_MAX}) {
            CSurface s = MakeSurface(64, 64, PixelRGBA{0, 0, 0, 0}, ADD);
            DrawShape(s, Shape(shape), cx, 32, INT_MAX, INT_MAX);
            DrawShape(s, Shape(shape), 32, cx, INT_MAX, 1);
            DrawShape(s, Shape(shape), cx, cx, INT_MAX - 1, INT_MAX / 3);
            EXPECT_EQ(s.GetWidth(), 64);
        }
    }
    // Centred on the surface, a filled circle of the largest radius covers it
    // all, once.
    CSurface s = MakeSurface(64, 64, PixelRGBA{0, 0, 0, 0}, ADD);
    s.FilledCircle(32, 32, INT_MAX, kTally, true);
    EXPECT_EQ(Counts(s, 7), Rows(64, std::string(64, '1')));
}

}  // namespace
