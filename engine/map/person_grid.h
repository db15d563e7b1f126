// A spatial index of the persons' base rectangles per layer, so that the
// obstruction test looks only at the persons whose rectangles meet a
// position instead of at every person. The caller still decides which of
// them obstructs; the first one in list order is the same as with a scan of
// the whole list.
//
// Rectangles are kept on levels of square cells, 16 pixels on the finest
// and four times wider on each next one; a rectangle goes to the finest
// level whose cells are wider than it, so it lies in at most four cells
// whatever its size, and a cell never holds more persons than fit into it
// without overlapping (plus those that overlap). Each cell lists its
// persons by ascending list index, so a search for the first match in list
// order stops early even where many persons stand on the same spot. The
// cells live in one open-addressing table; empty ones are dropped whenever
// the table is rebuilt, so persons that wander far leave nothing behind.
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
    // first, ahead of time: its own places in its cells, or (once those
    // have arrived) the persons next to it there.
    void Prefetch(int index, bool neighbours) const;

private:
    static constexpr int kFinestShift = 4;  // 16-pixel cells
    static constexpr int kLevelStep = 2;    // each level four times wider
    static constexpr int kLevels = 16;      // the widest cells exceed any rectangle
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};

    // Each takes one cache line of its own: an update reads a person's
    // entry and its nodes, and the nodes of its neighbours, and those are
    // apart in memory once the persons have walked.
    struct alignas(64) Entry {
        Rect rect{0, 0, 0, 0};
        int nodes[4] = {-1, -1, -1, -1};
        int layer = 0;
        int level_slot = -1;  // position in members_[level]
        int8_t level = 0;
        bool placed = false;
        bool plain = false;
    };
    // One person in one cell, linked in ascending index order; it carries
    // a copy of the person's layer and rectangle so that a walk through a
    // cell reads nothing else.
    struct alignas(64) Node {
        Rect rect{0, 0, 0, 0};
        int person = -1;
        int layer = 0;
        bool plain = false;
        int prev = -1;
        int next = -1;
        uint32_t slot = 0;  // where its cell is in the table
    };
    // The cells a rectangle covers on a level.
    struct Span {
        int64_t cx1, cy1, cx2, cy2;
        bool operator==(const Span& other) const {
            return cx1 == other.cx1 && cy1 == other.cy1 && cx2 == other.cx2 && cy2 == other.cy2;
        }
    };
    struct Slot {
        uint64_t key = kEmptyKey;
        int head = -1;
        int tail = -1;
    };

    static int Shift(int level) { return kFinestShift + kLevelStep * level; }
    static int LevelFor(const Rect& rect);
    static Span SpanOf(const Rect& rect, int level) {
        const int shift = Shift(level);
        return Span{rect.x1 >> shift, rect.y1 >> shift, rect.x2 >> shift, rect.y2 >> shift};
    }
    static uint64_t Key(int layer, int level, int64_t cx, int64_t cy);
    static uint64_t Hash(uint64_t key);
    const Slot* Find(uint64_t key) const;
    size_t FindOrAdd(uint64_t key);
    void Rehash(size_t live);
    int NewNode();
    void Link(int index, uint64_t key, int* node);
    void Unlink(int node);
    void Unplace(int index);
    void Move(Entry& entry, int index, const Rect& rect, bool plain, const Span& span);

    std::vector<Entry> entries_;  // by list index
    std::vector<Node> nodes_;
    std::vector<int> free_nodes_;
    std::vector<Slot> slots_;  // a power of two in size, or empty
    size_t used_slots_ = 0;    // keys in the table, cells empty or not
    size_t live_cells_ = 0;    // cells holding at least one person
    std::vector<int> members_[kLevels];  // the persons on each level
};

template <class Visit>
void PersonGrid::ForEachMeeting(int layer, const Rect& rect, int self, Visit visit) const {
    // visit lowers the bound as it finds persons; cells list their persons
    // in ascending index order, so a walk ends at the first one above it.
    int limit = INT_MAX;
    auto consider = [&](int person) {
        const Entry& entry = entries_[static_cast<size_t>(person)];
        if (entry.layer != layer || entry.rect.x1 > rect.x2 || entry.rect.x2 < rect.x1 || entry.rect.y1 > rect.y2 ||
            entry.rect.y2 < rect.y1)
            return;
        limit = std::min(limit, visit(person, entry.plain));
    };
    auto meets = [&](const Node& node) {
        return node.layer == layer && node.rect.x1 <= rect.x2 && node.rect.x2 >= rect.x1 && node.rect.y1 <= rect.y2 &&
               node.rect.y2 >= rect.y1;
    };
    const Entry* own = self >= 0 && static_cast<size_t>(self) < entries_.size() &&
                               entries_[static_cast<size_t>(self)].placed &&
                               entries_[static_cast<size_t>(self)].layer == layer
                           ? &entries_[static_cast<size_t>(self)]
                           : nullptr;
    const Span mine = own != nullptr ? SpanOf(own->rect, own->level) : Span{0, 0, -1, -1};
    for (int level = 0; level < kLevels; ++level) {
        const std::vector<int>& members = members_[level];
        if (members.empty()) continue;
        const int shift = Shift(level);
        const int64_t cx1 = rect.x1 >> shift, cx2 = rect.x2 >> shift;
        const int64_t cy1 = rect.y1 >> shift, cy2 = rect.y2 >> shift;
        // A query over more cells than the level has persons looks at the
        // persons directly: the work is bounded by the smaller of the two.
        const uint64_t width = static_cast<uint64_t>(cx2 - cx1) + 1, height = static_cast<uint64_t>(cy2 - cy1) + 1;
        if (width > members.size() || height > members.size() || width * height > members.size()) {
            for (int person : members)
                if (person < limit && person != self) consider(person);
            continue;
        }
        const bool own_level = own != nullptr && own->level == level;
        for (int64_t cy = cy1; cy <= cy2; ++cy) {
            for (int64_t cx = cx1; cx <= cx2; ++cx) {
                if (own_level && cx >= mine.cx1 && cx <= mine.cx2 && cy >= mine.cy1 && cy <= mine.cy2) {
                    // The lower indices before self's node, descending, then
                    // the higher ones after it.
                    const int node_of_self = own->nodes[(cy - mine.cy1) * (mine.cx2 - mine.cx1 + 1) + (cx - mine.cx1)];
                    for (int n = nodes_[static_cast<size_t>(node_of_self)].prev; n >= 0;) {
                        const Node& node = nodes_[static_cast<size_t>(n)];
                        if (node.person < limit && meets(node)) limit = std::min(limit, visit(node.person, node.plain));
                        n = node.prev;
                    }
                    for (int n = nodes_[static_cast<size_t>(node_of_self)].next; n >= 0;) {
                        const Node& node = nodes_[static_cast<size_t>(n)];
                        if (node.person >= limit) break;
                        if (meets(node)) limit = std::min(limit, visit(node.person, node.plain));
                        n = node.next;
                    }
                    continue;
                }
                const Slot* slot = Find(Key(layer, level, cx, cy));
                if (slot == nullptr) continue;
                for (int n = slot->head; n >= 0;) {
                    const Node& node = nodes_[static_cast<size_t>(n)];
                    if (node.person >= limit) break;
                    if (node.person != self && meets(node)) limit = std::min(limit, visit(node.person, node.plain));
                    n = node.next;
                }
            }
        }
    }
}
