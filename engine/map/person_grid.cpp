#include "engine/map/person_grid.h"

void PersonGrid::Clear() {
    entries_.clear();
    meta_.clear();
    // The table keeps its storage for the next placements.
    for (Slot& slot : slots_) slot = Slot{};
    used_slots_ = 0;
    live_cells_ = 0;
    for (std::vector<int>& members : members_) members.clear();
    used_levels_ = 0;
    node_slots_.clear();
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

// A table four times the cells in use; the cells left empty are dropped.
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
        for (int n = slot.head; n >= 0; n = Next(n)) node_slots_[static_cast<size_t>(n)] = static_cast<uint32_t>(i);
    }
}

// Into the cell's list behind the last person with a lower index: persons
// placed in index order (a rebuild) go to the end at once.
void PersonGrid::Link(int index, int64_t cx, int64_t cy) {
    const Meta& meta = meta_[static_cast<size_t>(index)];
    const int node = index * 4 + Lane(cx, cy);
    const size_t at = FindOrAdd(Key(meta.layer, meta.level, cx, cy));
    node_slots_[static_cast<size_t>(node)] = static_cast<uint32_t>(at);
    Slot& slot = slots_[at];
    if (slot.head < 0) ++live_cells_;
    int before = slot.tail;
    while (before >= 0 && (before >> 2) > index) before = Prev(before);
    const int after = before >= 0 ? Next(before) : slot.head;
    Prev(node) = before;
    Next(node) = after;
    if (before >= 0) Next(before) = node;
    else slot.head = node;
    if (after >= 0) Prev(after) = node;
    else slot.tail = node;
}

void PersonGrid::Unlink(int index, int64_t cx, int64_t cy) {
    const int node = index * 4 + Lane(cx, cy);
    const int before = Prev(node), after = Next(node);
    if (before >= 0) Next(before) = after;
    if (after >= 0) Prev(after) = before;
    Prev(node) = Next(node) = -1;
    if (before >= 0 && after >= 0) return;  // the cell's ends stay as they are
    Slot& slot = slots_[node_slots_[static_cast<size_t>(node)]];
    if (before < 0) slot.head = after;
    if (after < 0) slot.tail = before;
    if (slot.head < 0) --live_cells_;
}

void PersonGrid::Unplace(int index) {
    Meta& meta = meta_[static_cast<size_t>(index)];
    if (!meta.placed) return;
    const Span span = SpanOf(entries_[static_cast<size_t>(index)].rect, meta.level);
    for (int64_t cy = span.cy1; cy <= span.cy2; ++cy)
        for (int64_t cx = span.cx1; cx <= span.cx2; ++cx) Unlink(index, cx, cy);
    std::vector<int>& members = members_[meta.level];
    const int last = members.back();
    members[static_cast<size_t>(meta.level_slot)] = last;
    meta_[static_cast<size_t>(last)].level_slot = meta.level_slot;
    members.pop_back();
    if (members.empty()) used_levels_ &= ~(uint32_t{1} << meta.level);
    meta.level_slot = -1;
    meta.placed = false;
}

void PersonGrid::Place(int index, int layer, const Rect& rect, bool plain) {
    if (static_cast<size_t>(index) >= entries_.size()) {
        entries_.resize(static_cast<size_t>(index) + 1);
        meta_.resize(static_cast<size_t>(index) + 1);
        node_slots_.resize(entries_.size() * 4);
    }
    const int level = LevelFor(rect);
    const Span span = SpanOf(rect, level);
    {
        Meta& meta = meta_[static_cast<size_t>(index)];
        if (meta.placed && meta.layer == layer && meta.level == level) {
            meta.plain = plain;
            Move(index, rect, span);
            return;
        }
    }
    Unplace(index);
    Meta& meta = meta_[static_cast<size_t>(index)];
    meta.placed = true;
    meta.plain = plain;
    meta.layer = layer;
    meta.level = static_cast<int8_t>(level);
    meta.level_slot = static_cast<int>(members_[level].size());
    members_[level].push_back(index);
    used_levels_ |= uint32_t{1} << level;
    entries_[static_cast<size_t>(index)].rect = rect;
    for (int64_t cy = span.cy1; cy <= span.cy2; ++cy)
        for (int64_t cx = span.cx1; cx <= span.cx2; ++cx) Link(index, cx, cy);
}

// Moved on its level: it stays where it is in the cells it keeps (its place
// in each list, by index, is still right, and the cell keeps its lane) and
// only leaves and joins the others, so that a step within a cell touches
// nothing but the person's own entry.
void PersonGrid::Move(int index, const Rect& rect, const Span& span) {
    Entry& entry = entries_[static_cast<size_t>(index)];
    const Span old = SpanOf(entry.rect, meta_[static_cast<size_t>(index)].level);
    entry.rect = rect;
    for (int64_t cy = old.cy1; cy <= old.cy2; ++cy)
        for (int64_t cx = old.cx1; cx <= old.cx2; ++cx)
            if (!span.Contains(cx, cy)) Unlink(index, cx, cy);
    for (int64_t cy = span.cy1; cy <= span.cy2; ++cy)
        for (int64_t cx = span.cx1; cx <= span.cx2; ++cx)
            if (!old.Contains(cx, cy)) Link(index, cx, cy);
}

void PersonGrid::Prefetch(int index, bool neighbours) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    if (!neighbours) {
        __builtin_prefetch(&entry);
        return;
    }
    auto fetch = [this](int node) {
        if (node < 0) return;
        __builtin_prefetch(&entries_[static_cast<size_t>(node >> 2)]);
        __builtin_prefetch(&meta_[static_cast<size_t>(node >> 2)]);
    };
    for (int lane = 0; lane < 4; ++lane) {
        fetch(entry.prev[lane]);
        fetch(entry.next[lane]);
    }
}
