#include "engine/map/person_grid.h"

void PersonGrid::Clear() {
    entries_.clear();
    nodes_.clear();
    free_nodes_.clear();
    // The table keeps its storage for the next placements.
    for (Slot& slot : slots_) slot = Slot{};
    used_slots_ = 0;
    live_cells_ = 0;
    for (std::vector<int>& members : members_) members.clear();
}

int PersonGrid::LevelFor(const Rect& rect) {
    // Narrower than a cell: at most two cells on each axis.
    const uint64_t width = static_cast<uint64_t>(rect.x2 - rect.x1), height = static_cast<uint64_t>(rect.y2 - rect.y1);
    const uint64_t extent = std::max(width, height);
    int level = 0;
    while (level + 1 < kLevels && extent >= (uint64_t{1} << Shift(level))) ++level;
    return level;
}

// Cells far apart may share a key when the coordinates do not fit their
// bits; they then share a list, which costs time, never a wrong answer.
uint64_t PersonGrid::Key(int layer, int level, int64_t cx, int64_t cy) {
    const uint64_t key = (static_cast<uint64_t>(layer & 0xFF) << 56) | (static_cast<uint64_t>(level & 0xF) << 52) |
                         ((static_cast<uint64_t>(cx) & 0x3FFFFFF) << 26) | (static_cast<uint64_t>(cy) & 0x3FFFFFF);
    return key == kEmptyKey ? kEmptyKey - 1 : key;
}

uint64_t PersonGrid::Hash(uint64_t key) {
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    return key ^ (key >> 31);
}

const PersonGrid::Slot* PersonGrid::Find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.key == key) return &slot;
        if (slot.key == kEmptyKey) return nullptr;
    }
}

size_t PersonGrid::FindOrAdd(uint64_t key) {
    if ((used_slots_ + 1) * 2 > slots_.size()) Rehash(live_cells_ + 1);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.key == key) return i;
        if (slot.key == kEmptyKey) {
            slot.key = key;
            ++used_slots_;
            return i;
        }
    }
}

// A table four times the cells in use; the cells left empty are dropped,
// and the persons of each cell learn where it now is.
void PersonGrid::Rehash(size_t live) {
    size_t capacity = 16;
    while (capacity < live * 4) capacity *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    used_slots_ = 0;
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.key == kEmptyKey || slot.head < 0) continue;
        size_t i = Hash(slot.key) & mask;
        while (slots_[i].key != kEmptyKey) i = (i + 1) & mask;
        slots_[i] = slot;
        ++used_slots_;
        for (int n = slot.head; n >= 0; n = nodes_[static_cast<size_t>(n)].next)
            nodes_[static_cast<size_t>(n)].slot = static_cast<uint32_t>(i);
    }
}

int PersonGrid::NewNode() {
    if (!free_nodes_.empty()) {
        const int node = free_nodes_.back();
        free_nodes_.pop_back();
        return node;
    }
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
}

// Into the cell's list behind the last person with a lower index: persons
// placed in index order (a rebuild) go to the end at once.
void PersonGrid::Link(int index, uint64_t key, int* out) {
    const int node = NewNode();
    const size_t at = FindOrAdd(key);
    Slot& slot = slots_[at];
    if (slot.head < 0) ++live_cells_;
    int before = slot.tail;
    while (before >= 0 && nodes_[static_cast<size_t>(before)].person > index)
        before = nodes_[static_cast<size_t>(before)].prev;
    Node& n = nodes_[static_cast<size_t>(node)];
    const Entry& entry = entries_[static_cast<size_t>(index)];
    n.rect = entry.rect;
    n.layer = entry.layer;
    n.plain = entry.plain;
    n.person = index;
    n.slot = static_cast<uint32_t>(at);
    n.prev = before;
    n.next = before >= 0 ? nodes_[static_cast<size_t>(before)].next : slot.head;
    if (n.prev >= 0) nodes_[static_cast<size_t>(n.prev)].next = node;
    else slot.head = node;
    if (n.next >= 0) nodes_[static_cast<size_t>(n.next)].prev = node;
    else slot.tail = node;
    *out = node;
}

void PersonGrid::Unlink(int node) {
    const Node n = nodes_[static_cast<size_t>(node)];
    Slot& slot = slots_[n.slot];
    if (n.prev >= 0) nodes_[static_cast<size_t>(n.prev)].next = n.next;
    else slot.head = n.next;
    if (n.next >= 0) nodes_[static_cast<size_t>(n.next)].prev = n.prev;
    else slot.tail = n.prev;
    if (slot.head < 0) --live_cells_;
    free_nodes_.push_back(node);
}

void PersonGrid::Unplace(int index) {
    Entry& entry = entries_[static_cast<size_t>(index)];
    if (!entry.placed) return;
    for (int& node : entry.nodes) {
        if (node >= 0) Unlink(node);
        node = -1;
    }
    std::vector<int>& members = members_[entry.level];
    const int last = members.back();
    members[static_cast<size_t>(entry.level_slot)] = last;
    entries_[static_cast<size_t>(last)].level_slot = entry.level_slot;
    members.pop_back();
    entry.level_slot = -1;
    entry.placed = false;
}

void PersonGrid::Place(int index, int layer, const Rect& rect, bool plain) {
    if (static_cast<size_t>(index) >= entries_.size()) entries_.resize(static_cast<size_t>(index) + 1);
    const int level = LevelFor(rect);
    const Span span = SpanOf(rect, level);
    {
        Entry& entry = entries_[static_cast<size_t>(index)];
        if (entry.placed && entry.layer == layer && entry.level == level) {
            // A person that did not move leaves its nodes as they are.
            if (entry.plain == plain && entry.rect.x1 == rect.x1 && entry.rect.y1 == rect.y1 &&
                entry.rect.x2 == rect.x2 && entry.rect.y2 == rect.y2)
                return;
            Move(entry, index, rect, plain, span);
            return;
        }
    }
    Unplace(index);
    Entry& entry = entries_[static_cast<size_t>(index)];
    entry.placed = true;
    entry.plain = plain;
    entry.layer = layer;
    entry.level = static_cast<int8_t>(level);
    entry.rect = rect;
    entry.level_slot = static_cast<int>(members_[level].size());
    members_[level].push_back(index);
    int k = 0;
    for (int64_t cy = span.cy1; cy <= span.cy2; ++cy)
        for (int64_t cx = span.cx1; cx <= span.cx2; ++cx) Link(index, Key(layer, level, cx, cy), &entry.nodes[k++]);
}

// Moved on its level: it keeps its nodes in the cells it stays in (their
// place in each list, by index, is still right) and only leaves and joins
// the others, so that a step across a cell edge touches few cells.
void PersonGrid::Move(Entry& entry, int index, const Rect& rect, bool plain, const Span& span) {
    const Span old = SpanOf(entry.rect, entry.level);
    const int64_t width = span.cx2 - span.cx1 + 1;
    int kept[4] = {-1, -1, -1, -1};
    int k = 0;
    for (int64_t cy = old.cy1; cy <= old.cy2; ++cy) {
        for (int64_t cx = old.cx1; cx <= old.cx2; ++cx) {
            const int node = entry.nodes[k];
            entry.nodes[k++] = -1;
            if (cx >= span.cx1 && cx <= span.cx2 && cy >= span.cy1 && cy <= span.cy2)
                kept[(cy - span.cy1) * width + (cx - span.cx1)] = node;
            else
                Unlink(node);
        }
    }
    // What Link copies into the new nodes.
    entry.rect = rect;
    entry.plain = plain;
    k = 0;
    for (int64_t cy = span.cy1; cy <= span.cy2; ++cy) {
        for (int64_t cx = span.cx1; cx <= span.cx2; ++cx, ++k) {
            if (kept[k] < 0) {
                Link(index, Key(entry.layer, entry.level, cx, cy), &entry.nodes[k]);
                continue;
            }
            entry.nodes[k] = kept[k];
            Node& node = nodes_[static_cast<size_t>(kept[k])];
            node.rect = rect;
            node.plain = plain;
        }
    }
}

void PersonGrid::Prefetch(int index, bool neighbours) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    for (int node : entry.nodes) {
        if (node < 0) continue;
        const Node& own = nodes_[static_cast<size_t>(node)];
        if (!neighbours) {
            __builtin_prefetch(&own);
            continue;
        }
        if (own.prev >= 0) __builtin_prefetch(&nodes_[static_cast<size_t>(own.prev)]);
        if (own.next >= 0) __builtin_prefetch(&nodes_[static_cast<size_t>(own.next)]);
    }
}
