// CMapEngine: whether a person may stand at a position. Its base rectangle
// is tested against the segments of its layer, the bases of the other
// persons on that layer, and the segments of the tiles under it (the tile
// each cell shows now, through the animation table).

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/map/map_engine.h"

namespace {

struct Line {
    int64_t x1, y1, x2, y2;
    bool IsPoint() const { return x1 == x2 && y1 == y2; }
    bool IsVertical() const { return x1 == x2; }
    bool IsHorizontal() const { return y1 == y2; }
};

// Edges of bases out to the ends of the int range at positions far out are
// some 2^33 long: their cross products need more than 64 bits.
using Wide = __int128;

Wide Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return static_cast<Wide>(ax) * by - static_cast<Wide>(ay) * bx;
}

bool Between(int64_t value, int64_t a, int64_t b) { return std::min(a, b) <= value && value <= std::max(a, b); }

// Whether the rectangle edge e meets the segment s: a crossing point on
// both, endpoints included; for collinear lines an endpoint of s within e's
// extent (along y for a vertical e); a point s meets only the same point; a
// point e (a degenerate base) only a horizontal or vertical s it lies on.
bool EdgeMeetsSegment(const Line& e, const Line& s) {
    if (s.IsPoint()) return e.IsPoint() && e.x1 == s.x1 && e.y1 == s.y1;
    if (e.IsPoint()) {
        if (!s.IsHorizontal() && !s.IsVertical()) return false;
        return Between(e.x1, s.x1, s.x2) && Between(e.y1, s.y1, s.y2);
    }
    const int64_t ex = e.x2 - e.x1, ey = e.y2 - e.y1;
    const int64_t sx = s.x2 - s.x1, sy = s.y2 - s.y1;
    const int64_t wx = s.x1 - e.x1, wy = s.y1 - e.y1;
    Wide denominator = Cross(ex, ey, sx, sy);
    if (denominator != 0) {
        Wide t = Cross(wx, wy, sx, sy);
        Wide u = Cross(wx, wy, ex, ey);
        if (denominator < 0) denominator = -denominator, t = -t, u = -u;
        return 0 <= t && t <= denominator && 0 <= u && u <= denominator;
    }
    if (Cross(wx, wy, ex, ey) != 0) return false;  // parallel, apart
    if (e.IsVertical()) return Between(s.y1, e.y1, e.y2) || Between(s.y2, e.y1, e.y2);
    return Between(s.x1, e.x1, e.x2) || Between(s.x2, e.x1, e.x2);
}

struct Box {
    int64_t x1, y1, x2, y2;
};

bool EdgesMeet(const Box& box, const Line& segment) {
    const Line edges[4] = {{box.x1, box.y1, box.x2, box.y1},
                           {box.x2, box.y1, box.x2, box.y2},
                           {box.x1, box.y2, box.x2, box.y2},
                           {box.x1, box.y1, box.x1, box.y2}};
    for (const Line& edge : edges)
        if (EdgeMeetsSegment(edge, segment)) return true;
    return false;
}

Box Ordered(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// The base rectangle at (x, y) in map pixels: the base moved so that its
// centre is at the position.
Box BaseAt(const SpriteBase& base, int64_t x, int64_t y, int64_t cx, int64_t cy) {
    return Ordered(x + base.x1 - cx, y + base.y1 - cy, x + base.x2 - cx, y + base.y2 - cy);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int CMapEngine::Trunc(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, value)));
}

bool CMapEngine::IsFollowerOf(int follower, int leader) const {
    // Chains are never circular (FollowPerson refuses that); the count
    // bounds the walk even so.
    int current = follower;
    for (size_t steps = 0; steps <= persons_.size(); ++steps) {
        const int next = persons_[static_cast<size_t>(current)]->leader;
        if (next < 0 || next >= GetNumPersons()) return false;
        if (next == leader) return true;
        current = next;
    }
    return false;
}

bool CMapEngine::IsObstructedBySegments(int index, int x, int y) const {
    const CPerson& p = *persons_[static_cast<size_t>(index)];
    if (!map_.IsValidLayer(p.layer)) return false;
    const SpriteBase& b = p.base;
    const int64_t cx = b.x1 == b.x2 ? 1 : BaseCentre(b.x1, b.x2);
    const int64_t cy = b.y1 == b.y2 ? 1 : BaseCentre(b.y1, b.y2);
    const Box box = BaseAt(b, x, y, cx, cy);
    for (const Segment& s : map_.layers[static_cast<size_t>(p.layer)].obstruction.GetSegments())
        if (EdgesMeet(box, Line{s.x1, s.y1, s.x2, s.y2})) return true;
    return false;
}

// The rectangle the person test uses for another person q: built from q's
// exact position, each corner truncated after the addition. Positions and
// bases are bounded, so the corners fit 64 bits exactly.
PersonGrid::Rect CMapEngine::GridRect(const CPerson& q) {
    const SpriteBase& qb = q.base;
    const double qcx = static_cast<double>(BaseCentre(qb.x1, qb.x2));
    const double qcy = static_cast<double>(BaseCentre(qb.y1, qb.y2));
    auto corner = [](double v) { return std::isnan(v) ? int64_t{0} : static_cast<int64_t>(v); };
    const Box box = Ordered(corner(q.x - qcx + qb.x1), corner(q.y - qcy + qb.y1), corner(q.x - qcx + qb.x2),
                            corner(q.y - qcy + qb.y2));
    return PersonGrid::Rect{box.x1, box.y1, box.x2, box.y2};
}

// Neither a follower nor ignoring others: whether it obstructs depends on
// its rectangle and layer alone (and the asker's ignore list).
static bool IsPlain(const CPerson& person) { return person.leader < 0 && !person.ignore_person_obstructions; }

void CMapEngine::Regrid(int index) {
    if (grid_dirty_) return;  // placed with everyone when it is rebuilt
    const CPerson& person = GetPerson(index);
    grid_.Place(index, person.layer, GridRect(person), IsPlain(person));
}

// Destroying persons moves the indices after them: the grid is built again
// when it is next asked, once however many persons went.
void CMapEngine::RebuildGrid() { grid_dirty_ = true; }

void CMapEngine::EnsureGrid() const {
    if (!grid_dirty_) return;
    grid_.Clear();
    for (int i = 0; i < GetNumPersons(); ++i)
        grid_.Place(i, GetPerson(i).layer, GridRect(GetPerson(i)), IsPlain(GetPerson(i)));
    grid_dirty_ = false;
}

// The first other person in list order on the same layer whose base meets
// p's at (x, y), unless either ignores the other. Only the persons the grid
// finds meeting the rectangle are tested, lowest index first within a cell,
// and none at or after one already found.
int CMapEngine::FindObstructingPerson(int index, int x, int y) const {
    const CPerson& p = *persons_[static_cast<size_t>(index)];
    if (p.ignore_person_obstructions) return -1;
    const SpriteBase& b = p.base;
    const Box box = BaseAt(b, x, y, BaseCentre(b.x1, b.x2), BaseCentre(b.y1, b.y2));
    EnsureGrid();
    int first = INT_MAX;
    const bool ignores_some = !p.ignore_list.empty();
    grid_.ForEachMeeting(p.layer, PersonGrid::Rect{box.x1, box.y1, box.x2, box.y2}, index, [&](int i, bool plain) {
        if (i == index || i >= GetNumPersons() || i >= first) return first;
        // A plain person on the layer whose rectangle meets is the answer
        // without a look at its record (far away in memory).
        if (plain && !ignores_some) return first = i;
        const CPerson& q = *persons_[static_cast<size_t>(i)];
        if (q.layer != p.layer || q.ignore_person_obstructions) return first;
        if (IsFollowerOf(i, index)) return first;
        if (std::find(p.ignore_list.begin(), p.ignore_list.end(), q.name) != p.ignore_list.end()) return first;
        first = i;
        return first;
    });
    return first == INT_MAX ? -1 : first;
}

int CMapEngine::FindObstructingTile(int index, int x, int y) const {
    const CPerson& p = *persons_[static_cast<size_t>(index)];
    if (p.ignore_tile_obstructions || !map_.IsValidLayer(p.layer)) return -1;
    const CLayer& layer = map_.layers[static_cast<size_t>(p.layer)];
    const CTileset& tileset = map_.tileset;
    const int64_t tw = tileset.GetTileWidth();
    const int64_t th = tileset.GetTileHeight();
    const SpriteBase& b = p.base;
    const Box box = BaseAt(b, x, y, BaseCentre(b.x1, b.x2), BaseCentre(b.y1, b.y2));
    // Only the cells the rectangle covers, and only those inside the layer.
    const int64_t c0 = std::max<int64_t>(0, FloorDiv(box.x1, tw));
    const int64_t c1 = std::min<int64_t>(layer.GetWidth() - 1, FloorDiv(box.x2, tw));
    const int64_t r0 = std::max<int64_t>(0, FloorDiv(box.y1, th));
    const int64_t r1 = std::min<int64_t>(layer.GetHeight() - 1, FloorDiv(box.y2, th));
    for (int64_t r = r0; r <= r1; ++r) {
        for (int64_t c = c0; c <= c1; ++c) {
            const int cell = layer.GetTile(static_cast<int>(c), static_cast<int>(r));
            if (!tileset.IsValidTile(cell) || static_cast<size_t>(cell) >= shown_tiles_.size()) continue;
            const int shown = shown_tiles_[static_cast<size_t>(cell)];
            if (!tileset.IsValidTile(shown)) continue;
            const int64_t ox = c * tw, oy = r * th;
            for (const Segment& s : tileset.GetTile(shown).obstruction.GetSegments())
                if (EdgesMeet(box, Line{ox + s.x1, oy + s.y1, ox + s.x2, oy + s.y2})) return shown;
        }
    }
    return -1;
}

bool CMapEngine::IsObstructed(int index, int x, int y, int* person) const {
    *person = -1;
    if (IsObstructedBySegments(index, x, y)) return true;
    *person = FindObstructingPerson(index, x, y);
    if (*person >= 0) return true;
    return FindObstructingTile(index, x, y) >= 0;
}
