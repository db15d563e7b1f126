// A spatial index of the persons' base rectangles per layer, so that the
// obstruction test looks only at the persons whose rectangles meet a
// position instead of at every person. The caller still decides which of
// them obstructs; the first one in list order is the same as with a scan of
// the whole list.
//
// Rectangles are kept on levels of square cells, 16 pixels on the finest
// and four times wider on each next one; a rectangle goes to the finest
// level whose cells are wider than it, so it lies in at most two cells on
// each axis whatever its size, and a cell never holds more persons than fit
// into it without overlapping (plus those that overlap). Each cell lists its
// persons by ascending list index, so a search for the first match in list
// order stops early even where many persons stand on the same spot. The
// cells live in one open-addressing table; empty ones are dropped whenever
// the table is rebuilt, so persons that wander far leave nothing behind.
//
// A person's links in the lists of its (up to four) cells live in its own
// entry, one lane per cell chosen by whether the cell's column and row are
// odd: two cells of one rectangle never share a lane, and a cell keeps its
// lane while the person moves on within it. An update then reads and writes
// one entry per person, in list order, plus the entries of the persons next
// to it.
//
// The map engine places a person again whenever its position, layer or base
// changes, and rebuilds the index when the list's indices shift.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

class PersonGrid {
public:
    struct Rect {
        int64_t x1, y1, x2, y2;  // inclusive, x1 <= x2 and y1 <= y2
    };

    void Clear();
    // Puts person index (of the list) on layer with its rectangle, replacing
    // where it was before. plain tells that the person neither follows
    // anyone nor ignores other persons, so that a search can take it
    // without looking at the person itself; it is refreshed with every
    // placement, and must be whenever either changes.
    void Place(int index, int layer, const Rect& rect, bool plain);
    // The list after person index is gone has one fewer entry: call Clear
    // and Place every person again (the indices above it moved down).

    // Calls visit(index, plain) for the persons on layer whose rectangle
    // meets rect (edges included), as placed, leaving out person self. visit returns
    // the list index from which on the caller wants no more persons
    // (INT_MAX for all of them); a person may be visited more than once.
    // The cells self is placed in are reached through its own entry, without
    // a look-up: a person asking about a spot near where it stands mostly
    // asks about those.
    template <class Visit>
    void ForEachMeeting(int layer, const Rect& rect, int self, Visit visit) const;
    // Asks the processor to fetch what a search by person index will read
    // first, ahead of time: its own entry, or (once that has arrived) the
    // persons next to it in its cells.
    void Prefetch(int index, bool neighbours) const;

private:
    static constexpr int kFinestShift = 4;  // 16-pixel cells
    static constexpr int kLevelStep = 2;    // each level four times wider
    static constexpr int kLevels = 16;      // the widest cells exceed any rectangle
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};

    // A person's rectangle and its links: node index * 4 + lane is the
    // person in the cell of that lane; -1 ends a list. One cache line.
    struct alignas(64) Entry {
        Rect rect{0, 0, 0, 0};
        int prev[4] = {-1, -1, -1, -1};
        int next[4] = {-1, -1, -1, -1};
    };
    // The rest of a person's place, small enough for all of it to stay in
    // the processor's caches: a walk through a cell reads it for everyone
    // it passes.
    struct Meta {
        int layer = 0;
        int level_slot = -1;  // position in members_[level]
        int8_t level = 0;
        bool placed = false;
        bool plain = false;
    };
    struct Slot {
        uint64_t key = kEmptyKey;
        int head = -1;  // nodes
        int tail = -1;
    };
    // The cells a rectangle covers on a level.
    struct Span {
        int64_t cx1, cy1, cx2, cy2;
        bool Contains(int64_t cx, int64_t cy) const { return cx >= cx1 && cx <= cx2 && cy >= cy1 && cy <= cy2; }
    };

    static int Shift(int level) { return kFinestShift + kLevelStep * level; }
    static int LevelFor(const Rect& rect);
    static Span SpanOf(const Rect& rect, int level) {
        const int shift = Shift(level);
        return Span{rect.x1 >> shift, rect.y1 >> shift, rect.x2 >> shift, rect.y2 >> shift};
    }
    static int Lane(int64_t cx, int64_t cy) { return static_cast<int>((cx & 1) | ((cy & 1) << 1)); }
    int& Prev(int node) { return entries_[static_cast<size_t>(node >> 2)].prev[node & 3]; }
    int& Next(int node) { return entries_[static_cast<size_t>(node >> 2)].next[node & 3]; }
    static_assert(kLevels <= 32, "used_levels_ has a bit per level");
    static uint64_t Key(int layer, int level, int64_t cx, int64_t cy);
    static uint64_t Hash(uint64_t key);
    const Slot* Find(uint64_t key) const;
    size_t FindOrAdd(uint64_t key);
    void Rehash(size_t live);
    void Link(int index, int64_t cx, int64_t cy);
    void Unlink(int index, int64_t cx, int64_t cy);
    void Unplace(int index);
    void Move(int index, const Rect& rect, const Span& span);

    std::vector<Entry> entries_;  // by list index
    std::vector<Meta> meta_;      // by list index
    std::vector<Slot> slots_;     // a power of two in size, or empty
    size_t used_slots_ = 0;       // keys in the table, cells empty or not
    size_t live_cells_ = 0;       // cells holding at least one person
    std::vector<int> members_[kLevels];  // the persons on each level
    uint32_t used_levels_ = 0;           // bit l: members_[l] is not empty
    // Where each node's cell is in the table (node index * 4 + lane), so
    // that leaving a cell needs no look-up.
    std::vector<uint32_t> node_slots_;
};

template <class Visit>
void PersonGrid::ForEachMeeting(int layer, const Rect& rect, int self, Visit visit) const {
    // visit lowers the bound as it finds persons; cells list their persons
    // in ascending index order, so a walk ends at the first one above it.
    int limit = INT_MAX;
    // The rectangle first: it shares the line of the links the walk reads.
    auto meets = [&](int person) {
        const Rect& r = entries_[static_cast<size_t>(person)].rect;
        return r.x1 <= rect.x2 && r.x2 >= rect.x1 && r.y1 <= rect.y2 && r.y2 >= rect.y1 &&
               meta_[static_cast<size_t>(person)].layer == layer;
    };
    auto take = [&](int person) {
        limit = std::min(limit, visit(person, meta_[static_cast<size_t>(person)].plain));
    };
    const bool own = self >= 0 && static_cast<size_t>(self) < meta_.size() && meta_[static_cast<size_t>(self)].placed &&
                     meta_[static_cast<size_t>(self)].layer == layer;
    const int own_level = own ? meta_[static_cast<size_t>(self)].level : -1;
    const Span mine = own ? SpanOf(entries_[static_cast<size_t>(self)].rect, own_level) : Span{0, 0, -1, -1};
    for (uint32_t levels = used_levels_; levels != 0; levels &= levels - 1) {
        const int level = __builtin_ctz(levels);
        const std::vector<int>& members = members_[level];
        const int shift = Shift(level);
        const int64_t cx1 = rect.x1 >> shift, cx2 = rect.x2 >> shift;
        const int64_t cy1 = rect.y1 >> shift, cy2 = rect.y2 >> shift;
        // A query over more cells than the level has persons looks at the
        // persons directly: the work is bounded by the smaller of the two.
        const uint64_t width = static_cast<uint64_t>(cx2 - cx1) + 1, height = static_cast<uint64_t>(cy2 - cy1) + 1;
        if (width > members.size() || height > members.size() || width * height > members.size()) {
            for (int person : members)
                if (person < limit && person != self && meets(person)) take(person);
            continue;
        }
        for (int64_t cy = cy1; cy <= cy2; ++cy) {
            for (int64_t cx = cx1; cx <= cx2; ++cx) {
                if (level == own_level && mine.Contains(cx, cy)) {
                    // The lower indices before self's node, descending, then
                    // the higher ones after it.
                    const Entry& entry = entries_[static_cast<size_t>(self)];
                    const int lane = Lane(cx, cy);
                    for (int n = entry.prev[lane]; n >= 0;) {
                        const int person = n >> 2;
                        if (person < limit && meets(person)) take(person);
                        n = entries_[static_cast<size_t>(person)].prev[n & 3];
                    }
                    for (int n = entry.next[lane]; n >= 0;) {
                        const int person = n >> 2;
                        if (person >= limit) break;
                        if (meets(person)) take(person);
                        n = entries_[static_cast<size_t>(person)].next[n & 3];
                    }
                    continue;
                }
                const Slot* slot = Find(Key(layer, level, cx, cy));
                if (slot == nullptr) continue;
                for (int n = slot->head; n >= 0;) {
                    const int person = n >> 2;
                    if (person >= limit) break;
                    if (person != self && meets(person)) take(person);
                    n = entries_[static_cast<size_t>(person)].next[n & 3];
                }
            }
        }
    }
}
