// Scanline seed fill of a 4-connected region of one exact pixel value.
#include <vector>

#include "engine/graphics/surface.h"

namespace {

// A run to look at: columns left..right of the row next to a filled run, in
// direction dir (+1 below, -1 above).
struct Segment {
    int left, right, y, dir;
};

// Pending segments beyond this are dropped; the fill may then stay incomplete.
constexpr size_t kMaxPendingSegments = 10000;

}  // namespace

void CSurface::FloodFill(int x, int y, PixelRGBA color) {
    if (!Contains(x, y)) return;
    const PixelRGBA target = GetPixel(x, y);
    if (target == color) return;
    // Every pixel of the region holds the target value, so every write gives
    // the same result. When that result is the target itself (for example an
    // alpha-0 colour in BLEND over an opaque region), nothing would change and
    // the region could never be told from its filled part: stop here.
    PixelRGBA written = target;
    PenBlend(written, color, blend_mode_);
    if (written == target) return;

    std::vector<Segment> pending;
    pending.reserve(256);
    auto push = [&](int left, int right, int row, int dir) {
        if (row < 0 || row >= height_ || pending.size() >= kMaxPendingSegments) return;
        pending.push_back(Segment{left, right, row, dir});
    };
    // Fills the whole run of target pixels through column px of row py and
    // returns its ends.
    auto fill_run = [&](int px, int py, int* left, int* right) {
        PixelRGBA* row = Row(py);
        int l = px, r = px;
        while (l > 0 && row[l - 1] == target) --l;
        while (r < width_ - 1 && row[r + 1] == target) ++r;
        for (int i = l; i <= r; ++i) row[i] = written;
        *left = l;
        *right = r;
    };

    int left, right;
    fill_run(x, y, &left, &right);
    push(left, right, y - 1, -1);
    push(left, right, y + 1, +1);
    while (!pending.empty()) {
        const Segment s = pending.back();
        pending.pop_back();
        const PixelRGBA* row = Row(s.y);
        for (int px = s.left; px <= s.right; ++px) {
            if (row[px] != target) continue;
            fill_run(px, s.y, &left, &right);
            push(left, right, s.y + s.dir, s.dir);
            // A run reaching past the segment may turn back round a corner.
            if (left < s.left || right > s.right) push(left, right, s.y - s.dir, -s.dir);
            px = right;
        }
    }
}
