// The quadrilateral an unscaled blit covers, in the corner order of
// TransformBlitImage: top-left, top-right, bottom-right, bottom-left.
#pragma once

#include <cstdint>

#include "drivers/common/video_driver.h"

// v limited to the range of int: a far edge past it lies far off any screen
// either way, and wrapping around would bring it back onto the screen.
inline int SaturateToInt(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

inline void BlitCorners(int x, int y, int width, int height, int cx[4], int cy[4]) {
    const int right = SaturateToInt(int64_t{x} + width);
    const int bottom = SaturateToInt(int64_t{y} + height);
    cx[0] = x;
    cx[1] = right;
    cx[2] = right;
    cx[3] = x;
    cy[0] = y;
    cy[1] = y;
    cy[2] = bottom;
    cy[3] = bottom;
}

// The region's pixels lie inside a width × height image.
inline bool RegionInside(const ImageRegion& r, int width, int height) {
    return r.source_x >= 0 && r.source_y >= 0 && r.width > 0 && r.height > 0 &&
           int64_t{r.source_x} + r.width <= width && int64_t{r.source_y} + r.height <= height;
}

// No region would be drawn smaller than it is (stretched regions).
inline bool NoneShrinks(const ImageRegion* regions, int count, int width, int height) {
    for (int i = 0; i < count; ++i)
        if (width < regions[i].width || height < regions[i].height) return false;
    return true;
}
