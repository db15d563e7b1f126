// Axis-aligned ellipses by Kennedy's two-region midpoint walk, centred
// between pixels. The walk's position at any step is computed directly, so
// only the rows (region 1) and columns (region 2) that can land inside the
// clipping rectangle are visited. Products of radii are 128-bit: a² · b²
// reaches 2^124.
#include <algorithm>

#include "drivers/talvek_gl/gl_state.h"
#include "drivers/talvek_gl/gl_visible.h"

using namespace talvek_gl;

namespace {

using Wide = __int128;

// Largest v in [low, high] for which holds(v), given that holds is true up
// to some point and false after it; low − 1 when it never holds.
template <typename Holds>
int64_t LastHolding(int64_t low, int64_t high, Holds holds) {
    if (low > high || !holds(low)) return low - 1;
    while (low < high) {
        const int64_t middle = low + (high - low + 1) / 2;
        if (holds(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// The walk's error term b²x² + a²y² − a²b² and where each region stands.
// Region 1 starts at (a, 0) and steps y, stepping x back once when
// F(x, y) + F(x − 1, y) > 0; region 2 starts at (0, b) and steps x, stepping
// y back once when F(x, y) + F(x, y − 1) > 0. While a region runs its slope
// never needs more than that one step back, so its position is the last x (or
// y) at which that sum is not positive.
class EllipseWalk {
public:
    EllipseWalk(int64_t a, int64_t b) : a_(a), b_(b), a2_(Wide{a} * a), b2_(Wide{b} * b) {}

    Wide F(int64_t x, int64_t y) const { return b2_ * x * x + a2_ * y * y - a2_ * b2_; }

    // Region 1 (a > 0): x at the step of row y, and the last row of the region.
    int64_t Region1X(int64_t y) const {
        if (y == 0) return a_;
        return LastHolding(0, a_, [&](int64_t x) { return x <= 0 || F(x, y) + F(x - 1, y) <= 0; });
    }
    int64_t Region1Last() const {
        const int64_t b = b_ < 0 ? -b_ : b_;
        return LastHolding(0, b, [&](int64_t y) { return b2_ * Region1X(y) >= a2_ * y; });
    }

    // Region 2 (b > 0): y at the step of column x, the last column of the
    // region, and whether y steps back at the step of column x.
    int64_t Region2Y(int64_t x) const {
        if (x == 0) return b_;
        return LastHolding(0, b_, [&](int64_t y) { return y <= 0 || F(x, y) + F(x, y - 1) <= 0; });
    }
    int64_t Region2Last() const {
        const int64_t a = a_ < 0 ? -a_ : a_;
        return LastHolding(0, a, [&](int64_t x) { return b2_ * x <= a2_ * Region2Y(x); });
    }
    bool Region2StepsBack(int64_t x, int64_t y) const { return F(x + 1, y) + F(x + 1, y - 1) > 0; }

private:
    int64_t a_, b_;
    Wide a2_, b2_;
};

// The walk step by step: region1(x, y) at every step of the first region and
// region2(x, y, y_decreases) at every step of the second, with the values
// before the step. Used when a radius is 0, where each region takes one step.
template <typename Region1, typename Region2>
void WalkEllipse(int64_t a, int64_t b, Region1 region1, Region2 region2) {
    const Wide two_a2 = 2 * Wide{a} * a;
    const Wide two_b2 = 2 * Wide{b} * b;

    Wide x = a;
    Wide y = 0;
    Wide xchange = Wide{b} * b * (1 - 2 * Wide{a});
    Wide ychange = Wide{a} * a;
    Wide error = 0;
    Wide stop_x = two_b2 * a;
    Wide stop_y = 0;
    while (stop_x >= stop_y) {
        region1(static_cast<int64_t>(x), static_cast<int64_t>(y));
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
    xchange = Wide{b} * b;
    ychange = Wide{a} * a * (1 - 2 * Wide{b});
    error = 0;
    stop_x = 0;
    stop_y = two_a2 * b;
    while (stop_x <= stop_y) {
        const Wide step_x = x;
        ++x;
        stop_x += two_b2;
        error += xchange;
        xchange += two_b2;
        const bool y_decreases = 2 * error + ychange > 0;
        region2(static_cast<int64_t>(step_x), static_cast<int64_t>(y), y_decreases);
        if (y_decreases) {
            --y;
            stop_y -= two_a2;
            error += ychange;
            ychange += two_a2;
        }
    }
}

// Sends the points and lines of one ellipse that can show inside the box.
class EllipsePlotter {
public:
    EllipsePlotter(int cx, int cy, const PixelBox& box)
        : cx_(cx), cy_(cy), box_(box), columns_(MirroredSteps(cx, box.left, box.right)),
          rows_(MirroredSteps(cy, box.top, box.bottom)) {}

    // The steps x ≥ 0 whose columns cx + x or cx − 1 − x, and the steps
    // y ≥ 0 whose rows cy + y or cy − 1 − y, can show, within [0, last].
    template <typename Visit>
    void ForEachColumnStep(int64_t last, Visit visit) const {
        columns_.ForEach(1, last + 1, [&](int64_t v) {
            visit(v - 1);
            return true;
        });
    }
    template <typename Visit>
    void ForEachRowStep(int64_t first, int64_t last, Visit visit) const {
        rows_.ForEach(first + 1, last + 1, [&](int64_t v) {
            visit(v - 1);
            return true;
        });
    }

    void PlotFour(int64_t x, int64_t y) const {
        Point(cx_ + x, cy_ + y);
        Point(cx_ - 1 - x, cy_ + y);
        Point(cx_ - 1 - x, cy_ - 1 - y);
        Point(cx_ + x, cy_ - 1 - y);
    }

    // The lines (cx − x − 1 − widen, row) – (cx + x + widen, row) for both
    // rows of step y.
    void LinePair(int64_t x, int64_t y, int64_t widen) const {
        HorizontalLine(cx_ - x - 1 - widen, cx_ + x + widen, cy_ - 1 - y);
        HorizontalLine(cx_ - x - 1 - widen, cx_ + x + widen, cy_ + y);
    }

private:
    void Point(int64_t x, int64_t y) const {
        if (InBox(box_, x, y)) glVertex2i(static_cast<int>(x), static_cast<int>(y));
    }

    // A line covers x0 … x1 − 1 of its row (a reversed one, with a negative
    // radius, the other way). Its ends are brought in to two pixels outside
    // the box, further than any end rule or magnification reaches, so the
    // pixels inside stay the same.
    void HorizontalLine(int64_t x0, int64_t x1, int64_t row) const {
        if (row < box_.top || row > box_.bottom) return;
        x0 = std::min(std::max(x0, box_.left - 2), box_.right + 2);
        x1 = std::min(std::max(x1, box_.left - 2), box_.right + 2);
        if (x0 == x1) return;
        glVertex2i(static_cast<int>(x0), static_cast<int>(row));
        glVertex2i(static_cast<int>(x1), static_cast<int>(row));
    }

    int64_t cx_, cy_;
    PixelBox box_;
    StepSet columns_;
    StepSet rows_;
};

// A zero-sized ellipse never leaves its first region; a box off the clipping
// rectangle draws nothing.
bool Drawable(int cx, int cy, int a, int b, PixelRGBA color, PixelBox* box) {
    if (color.alpha == 0 || (a == 0 && b == 0)) return false;
    const int64_t ra = a < 0 ? -int64_t{a} : a;
    const int64_t rb = b < 0 ? -int64_t{b} : b;
    PixelBox extent = {cx - ra - 2, cy - rb - 2, cx + ra + 2, cy + rb + 2};
    return ClipBox(&extent) && VisibleBox(box);
}

}  // namespace

// Region 1 runs only for a > 0 (with b²) and region 2 only for b > 0 (with a²).
void DrawOutlinedEllipse(int cx, int cy, int radius_x, int radius_y, PixelRGBA color) {
    PixelBox box;
    if (!Drawable(cx, cy, radius_x, radius_y, color, &box)) return;
    const EllipsePlotter plotter(cx, cy, box);
    BeginShape(GL_POINTS);
    SetColor(color);
    if (radius_x == 0 || radius_y == 0) {
        WalkEllipse(
            radius_x, radius_y, [&](int64_t x, int64_t y) { plotter.PlotFour(x, y); },
            [&](int64_t x, int64_t y, bool) { plotter.PlotFour(x, y); });
    } else {
        const EllipseWalk walk(radius_x, radius_y);
        if (radius_x > 0) {
            plotter.ForEachRowStep(0, walk.Region1Last(), [&](int64_t y) { plotter.PlotFour(walk.Region1X(y), y); });
        }
        if (radius_y > 0) {
            plotter.ForEachColumnStep(walk.Region2Last(), [&](int64_t x) { plotter.PlotFour(x, walk.Region2Y(x)); });
        }
    }
    glEnd();
}

// Region 1 draws both rows of every step; region 2 only at the steps where y
// steps back, one pixel wider on each side.
void DrawFilledEllipse(int cx, int cy, int radius_x, int radius_y, PixelRGBA color) {
    PixelBox box;
    if (!Drawable(cx, cy, radius_x, radius_y, color, &box)) return;
    const EllipsePlotter plotter(cx, cy, box);
    BeginShape(GL_LINES);
    SetColor(color);
    if (radius_x == 0 || radius_y == 0) {
        WalkEllipse(
            radius_x, radius_y, [&](int64_t x, int64_t y) { plotter.LinePair(x, y, 0); },
            [&](int64_t x, int64_t y, bool y_decreases) {
                if (y_decreases) plotter.LinePair(x, y, 1);
            });
    } else {
        const EllipseWalk walk(radius_x, radius_y);
        if (radius_x > 0) {
            plotter.ForEachRowStep(0, walk.Region1Last(), [&](int64_t y) { plotter.LinePair(walk.Region1X(y), y, 0); });
        }
        if (radius_y > 0) {
            // The row y steps back from at the region's last column only if
            // that step says so; every higher row steps back at the last
            // column still on it.
            const int64_t last_x = walk.Region2Last();
            const int64_t last_y = walk.Region2Y(last_x);
            plotter.ForEachRowStep(last_y, radius_y, [&](int64_t y) {
                if (y == last_y) {
                    if (walk.Region2StepsBack(last_x, y)) plotter.LinePair(last_x, y, 1);
                    return;
                }
                const int64_t x = LastHolding(0, last_x, [&](int64_t c) { return walk.Region2Y(c) >= y; });
                plotter.LinePair(x, y, 1);
            });
        }
    }
    glEnd();
}
