// A spatial index of the persons' base rectangles per layer, so that the
// obstruction test looks only at the persons near a position instead of at
// every person. It answers which persons may overlap a rectangle; the caller
// still tests them exactly, so the first obstructing person in list order is
// the same as with a scan of the whole list.
//
// The map engine places a person again whenever its position, layer or base
// changes, and rebuilds the index when the list's indices shift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PersonGrid {
public:
    struct Rect {
        int64_t x1, y1, x2, y2;  // inclusive, x1 <= x2 and y1 <= y2
    };

    void Clear();
    // Puts person index (of the list) on layer with its rectangle, replacing
    // where it was before.
    void Place(int index, int layer, const Rect& rect);
    // The list after person index is gone has one fewer entry: call Clear
    // and Place every person again (the indices above it moved down).

    // Calls visit(index) for every person whose rectangle on layer may meet
    // rect; a person may be visited more than once.
    template <class Visit>
    void ForEachNear(int layer, const Rect& rect, Visit visit) const;

private:
    static constexpr int kShift = 6;  // buckets of 64 x 64 pixels
    // A rectangle over more buckets than this is kept in a list of its own
    // that every query visits, so huge bases cost no memory per bucket.
    static constexpr int64_t kMaxBuckets = 64;

    struct Entry {
        bool placed = false;
        bool wide = false;
        int layer = 0;
        int64_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;  // buckets covered
    };

    static uint64_t Key(int layer, int64_t bx, int64_t by) {
        return (static_cast<uint64_t>(layer & 0xFF) << 56) | ((static_cast<uint64_t>(bx) & 0xFFFFFFF) << 28) |
               (static_cast<uint64_t>(by) & 0xFFFFFFF);
    }
    void Unplace(int index);

    std::vector<Entry> entries_;  // by list index
    std::unordered_map<uint64_t, std::vector<int>> buckets_;
    std::vector<int> wide_;
};

template <class Visit>
void PersonGrid::ForEachNear(int layer, const Rect& rect, Visit visit) const {
    for (int index : wide_)
        if (entries_[static_cast<size_t>(index)].layer == layer) visit(index);
    const int64_t bx1 = rect.x1 >> kShift, bx2 = rect.x2 >> kShift;
    const int64_t by1 = rect.y1 >> kShift, by2 = rect.y2 >> kShift;
    if ((bx2 - bx1 + 1) * (by2 - by1 + 1) > kMaxBuckets) {
        // A huge query: every placed person is a candidate.
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].placed && !entries_[i].wide && entries_[i].layer == layer) visit(static_cast<int>(i));
        return;
    }
    for (int64_t by = by1; by <= by2; ++by) {
        for (int64_t bx = bx1; bx <= bx2; ++bx) {
            auto it = buckets_.find(Key(layer, bx, by));
            if (it == buckets_.end()) continue;
            for (int index : it->second) visit(index);
        }
    }
}
