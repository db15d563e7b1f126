// Which steps of a shape's walk can show anything. Circles and ellipses are
// plotted in mirrored pairs around a centre between pixels: a step v ≥ 1 lands
// on the columns centre + v − 1 and centre − v (and likewise on rows). Only the
// steps whose column or row falls inside the visible box are walked, so a
// huge shape costs no more than the pixels it can really touch.
#pragma once

#include <algorithm>
#include <cstdint>

#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {

// A set of steps: up to four inclusive runs, ascending and disjoint.
struct StepSet {
    int64_t first[4];
    int64_t last[4];
    int count = 0;

    void Add(int64_t a, int64_t b) {
        if (a > b) return;
        first[count] = a;
        last[count] = b;
        ++count;
        // Keep the runs sorted and merged (at most four, so insertion is enough).
        for (int i = count - 1; i > 0 && first[i] < first[i - 1]; --i) {
            std::swap(first[i], first[i - 1]);
            std::swap(last[i], last[i - 1]);
        }
        int merged = 0;
        for (int i = 1; i < count; ++i) {
            if (first[i] <= last[merged] + 1) {
                last[merged] = std::max(last[merged], last[i]);
            } else {
                ++merged;
                first[merged] = first[i];
                last[merged] = last[i];
            }
        }
        count = merged + 1;
    }

    void Add(const StepSet& other) {
        for (int i = 0; i < other.count; ++i) Add(other.first[i], other.last[i]);
    }

    bool Contains(int64_t v) const {
        for (int i = 0; i < count; ++i) {
            if (first[i] <= v && v <= last[i]) return true;
        }
        return false;
    }

    // Calls visit(v) for every step of the set within [low, high], ascending;
    // stops early when visit returns false.
    template <typename Visit>
    void ForEach(int64_t low, int64_t high, Visit visit) const {
        for (int i = 0; i < count; ++i) {
            const int64_t begin = std::max(first[i], low);
            const int64_t end = std::min(last[i], high);
            for (int64_t v = begin; v <= end; ++v) {
                if (!visit(v)) return;
            }
        }
    }
};

// The steps v ≥ 1 with centre + v − 1 or centre − v in [low, high].
inline StepSet MirroredSteps(int64_t centre, int64_t low, int64_t high) {
    StepSet steps;
    steps.Add(std::max<int64_t>(low - centre + 1, 1), high - centre + 1);
    steps.Add(std::max<int64_t>(centre - high, 1), centre - low);
    return steps;
}

// The box a shape may touch: the clipping rectangle within the screen, one
// pixel wider on each side when smoothing lets a point or line spill over.
inline bool VisibleBox(PixelBox* box) {
    PixelBox all = {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
    if (!ClipBox(&all)) return false;
    const int64_t margin = g_state.filter == GL_LINEAR ? 1 : 0;
    *box = PixelBox{all.left - margin, all.top - margin, all.right + margin, all.bottom + margin};
    return true;
}

inline bool InBox(const PixelBox& box, int64_t x, int64_t y) {
    return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom;
}

// ⌊√t⌋.
inline int64_t IntegerSqrt(uint64_t t) {
    uint64_t s = static_cast<uint64_t>(__builtin_sqrt(static_cast<double>(t)));
    while (s > 0 && s * s > t) --s;
    while ((s + 1) * (s + 1) <= t) ++s;
    return static_cast<int64_t>(s);
}

}  // namespace talvek_gl
