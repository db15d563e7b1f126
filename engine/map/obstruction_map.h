// Obstruction lines of a tile (tile pixel coordinates) or of a map layer (map
// pixel coordinates), kept in the order they were added.
#pragma once

#include <cstdint>
#include <vector>

struct Segment {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    bool operator==(const Segment& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

class CObstructionMap {
public:
    int GetNumSegments() const { return static_cast<int>(segments_.size()); }
    // index must be below GetNumSegments().
    const Segment& GetSegment(int index) const { return segments_[static_cast<size_t>(index)]; }
    void AppendSegment(const Segment& segment) { segments_.push_back(segment); }
    void Clear() { segments_.clear(); }
    const std::vector<Segment>& GetSegments() const { return segments_; }

    bool operator==(const CObstructionMap& o) const { return segments_ == o.segments_; }

private:
    std::vector<Segment> segments_;
};
