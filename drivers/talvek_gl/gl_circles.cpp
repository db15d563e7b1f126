// Circles, centred between pixels: one walk over the columns of an octant,
// each step plotted in all eight octants. Only the columns and rows that can
// land inside the clipping rectangle are visited.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drivers/talvek_gl/gl_state.h"
#include "drivers/talvek_gl/gl_visible.h"

using namespace talvek_gl;

namespace {

constexpr float kHalfPi = 1.5707964f;

// The row of the outline in column i (i ≥ 1), as the walk "j = r, i = 1;
// while j ≥ i: column i; i += 1; j −= 1 when |i² + (j − 1)² − r²| <
// |i² + j² − r²|" finds it: the row whose squared distance from the centre is
// nearest r², the higher one on a tie. Computed directly, so that a column
// far along the walk costs no more than the first; negative once past the
// circle.
int64_t OutlineRow(int64_t r, int64_t i) {
    if (i == 1) return r;
    const int64_t t = r * r - i * i;
    if (t < 0) return -1;
    const int64_t s = IntegerSqrt(static_cast<uint64_t>(t));
    return (s + 1) * (s + 1) - t <= t - s * s ? s + 1 : s;
}

// The pixels of a circle's walk that can show: each step (i, k) lands on four
// pixels whose columns come from i and rows from k, and, when i ≠ k, on four
// more with i and k exchanged. Only those inside the box are sent; each pixel
// of the circle is sent once, so the order does not matter.
class CirclePlotter {
public:
    CirclePlotter(int cx, int cy, const PixelBox& box)
        : cx_(cx), cy_(cy), box_(box), columns_(MirroredSteps(cx, box.left, box.right)),
          rows_(MirroredSteps(cy, box.top, box.bottom)) {
        either_.Add(columns_);
        either_.Add(rows_);
    }

    // column(i, j) for each column of the walk that can show, ascending.
    template <typename Column>
    void ForEachColumn(int64_t r, Column column) const {
        either_.ForEach(1, INT64_MAX, [&](int64_t i) {
            const int64_t j = OutlineRow(r, i);
            if (j < i) return false;
            column(i, j);
            return true;
        });
    }

    // shade(k) for every k in [low, high] whose step (i, k) can show, then
    // the pixels of (i, k) in that colour.
    template <typename Shade>
    void PlotSteps(int64_t i, int64_t low, int64_t high, Shade shade) const {
        if (columns_.Contains(i)) {
            rows_.ForEach(low, high, [&](int64_t k) {
                PlotFour(i, k, shade(k));
                return true;
            });
        }
        if (rows_.Contains(i)) {
            columns_.ForEach(low, high, [&](int64_t k) {
                if (k != i) PlotFour(k, i, shade(k));
                return true;
            });
        }
    }

private:
    // Columns from a, rows from b.
    void PlotFour(int64_t a, int64_t b, PixelRGBA color) const {
        Point(cx_ + a - 1, cy_ - b, color);
        Point(cx_ - a, cy_ - b, color);
        Point(cx_ + a - 1, cy_ + b - 1, color);
        Point(cx_ - a, cy_ + b - 1, color);
    }

    void Point(int64_t x, int64_t y, PixelRGBA color) const {
        if (!InBox(box_, x, y)) return;
        SetColor(color);
        glVertex2i(static_cast<int>(x), static_cast<int>(y));
    }

    int64_t cx_, cy_;
    PixelBox box_;
    StepSet columns_;
    StepSet rows_;
    StepSet either_;
};

// A circle whose box misses the clipping rectangle draws nothing.
bool Visible(int cx, int cy, int r, PixelBox* box) {
    PixelBox extent = {int64_t{cx} - r - 1, int64_t{cy} - r - 1, int64_t{cx} + r, int64_t{cy} + r};
    return r > 0 && ClipBox(&extent) && VisibleBox(box);
}

uint8_t Fraction(float weight, uint8_t alpha) { return static_cast<uint8_t>(static_cast<int>(weight * alpha)); }

}  // namespace

void DrawOutlinedCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    PixelBox box;
    if (color.alpha == 0 || !Visible(cx, cy, r, &box)) return;
    const CirclePlotter plotter(cx, cy, box);
    const int64_t r2 = int64_t{r} * r;
    const int64_t inner2 = int64_t{r - 2} * (r - 2);
    BeginShape(GL_POINTS);
    plotter.ForEachColumn(r, [&](int64_t i, int64_t j) {
        if (antialias != 1) {
            plotter.PlotSteps(i, j, j, [&](int64_t) { return color; });
            return;
        }
        // The steps k from j down to i whose min(k² + i², r²) lies beyond
        // (r − 2)²: none when r² does not, else all k past a bound.
        if (r2 <= inner2) return;
        const int64_t rest = inner2 - i * i;
        const int64_t low = std::max(i, rest < 0 ? 0 : IntegerSqrt(static_cast<uint64_t>(rest)) + 1);
        plotter.PlotSteps(i, low, j, [&](int64_t k) {
            const int64_t g = std::min(k * k + i * i, r2);
            const float d = std::fabs(std::sqrt(static_cast<float>(g)) - r + 1);
            PixelRGBA shade = color;
            shade.alpha = Fraction(std::sin(std::sin((1 - d) * kHalfPi) * kHalfPi), color.alpha);
            return shade;
        });
    });
    glEnd();
}

void DrawFilledCircle(int cx, int cy, int r, PixelRGBA color, int antialias) {
    PixelBox box;
    if (color.alpha == 0 || !Visible(cx, cy, r, &box)) return;
    const CirclePlotter plotter(cx, cy, box);
    const int64_t r2 = int64_t{r} * r;
    const int64_t edge2 = int64_t{r - 1} * (r - 1);
    BeginShape(GL_POINTS);
    plotter.ForEachColumn(r, [&](int64_t i, int64_t j) {
        plotter.PlotSteps(i, i, j, [&](int64_t k) {
            PixelRGBA shade = color;
            if (antialias) {
                const int64_t g = std::min(k * k + i * i, r2);
                if (edge2 < g) shade.alpha = Fraction(r - std::sqrt(static_cast<float>(g)), color.alpha);
            }
            return shade;
        });
    });
    glEnd();
}

// Shaded from colors[0] at the centre to colors[1] at the edge.
void DrawGradientCircle(int cx, int cy, int r, const PixelRGBA colors[2], int antialias) {
    PixelBox box;
    if ((colors[0].alpha == 0 && colors[1].alpha == 0) || !Visible(cx, cy, r, &box)) return;
    const CirclePlotter plotter(cx, cy, box);
    const PixelRGBA c0 = colors[0];
    const PixelRGBA c1 = colors[1];
    const float radius = static_cast<float>(r);
    auto channel = [](uint8_t centre, uint8_t edge, float w) {
        return static_cast<uint8_t>(static_cast<int>(edge - (edge - centre) * w));
    };
    BeginShape(GL_POINTS);
    plotter.ForEachColumn(r, [&](int64_t i, int64_t j) {
        plotter.PlotSteps(i, i, j, [&](int64_t k) {
            const float m = std::min(std::sqrt(static_cast<float>(k * k + i * i)), radius);
            const float w = std::sin((1 - m / radius) * kHalfPi);
            PixelRGBA shade = {channel(c0.red, c1.red, w), channel(c0.green, c1.green, w),
                               channel(c0.blue, c1.blue, w), channel(c0.alpha, c1.alpha, w)};
            if (antialias && m > radius - 1) shade.alpha = Fraction(radius - m, shade.alpha);
            return shade;
        });
    });
    glEnd();
}
