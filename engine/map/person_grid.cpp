/*
 * Files each person's index under the buckets its rectangle covers, or in wide_ when there are too
 * many. Place compares the new bucket range with the stored Entry; if it differs, Unplace removes
 * the index by the old range before the new one is written. Entries, buckets and wide_ must
 * therefore change together.
 */
#include "engine/map/person_grid.h"

#include <algorithm>

void PersonGrid::Clear() {
    entries_.clear();
    // The buckets keep their storage for the next placements.
    for (auto& bucket : buckets_) bucket.second.clear();
    wide_.clear();
}

void PersonGrid::Unplace(int index) {
    Entry& entry = entries_[static_cast<size_t>(index)];
    if (!entry.placed) return;
    if (entry.wide) {
        wide_.erase(std::remove(wide_.begin(), wide_.end(), index), wide_.end());
    } else {
        for (int64_t by = entry.by1; by <= entry.by2; ++by) {
            for (int64_t bx = entry.bx1; bx <= entry.bx2; ++bx) {
                auto it = buckets_.find(Key(entry.layer, bx, by));
                if (it == buckets_.end()) continue;
                std::vector<int>& bucket = it->second;
                auto found = std::find(bucket.begin(), bucket.end(), index);
                // Filling the gap with the last element avoids shifting, but bucket order is lost,
                // so visitors must not rely on it.
                if (found != bucket.end()) {
                    *found = bucket.back();
                    bucket.pop_back();
                }
            }
        }
    }
    entry.placed = false;
}

void PersonGrid::Place(int index, int layer, const Rect& rect) {
    if (static_cast<size_t>(index) >= entries_.size()) entries_.resize(static_cast<size_t>(index) + 1);
    const int64_t bx1 = rect.x1 >> kShift, bx2 = rect.x2 >> kShift;
    const int64_t by1 = rect.y1 >> kShift, by2 = rect.y2 >> kShift;
    Entry& entry = entries_[static_cast<size_t>(index)];
    if (entry.placed && entry.layer == layer && entry.bx1 == bx1 && entry.bx2 == bx2 && entry.by1 == by1 &&
        entry.by2 == by2)
        return;  // still in the same buckets
    Unplace(index);
    entry.placed = true;
    entry.layer = layer;
    entry.bx1 = bx1, entry.bx2 = bx2, entry.by1 = by1, entry.by2 = by2;
    // 8 by 8 buckets make 64 and stay in buckets; 9 by 8 make 72 and go to wide_.
    entry.wide = (bx2 - bx1 + 1) * (by2 - by1 + 1) > kMaxBuckets;
    if (entry.wide) {
        wide_.push_back(index);
        return;
    }
    for (int64_t by = by1; by <= by2; ++by)
        for (int64_t bx = bx1; bx <= bx2; ++bx) buckets_[Key(layer, bx, by)].push_back(index);
}
