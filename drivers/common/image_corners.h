// The quadrilateral an unscaled blit covers, in the corner order of
// TransformBlitImage: top-left, top-right, bottom-right, bottom-left.
#pragma once

inline void BlitCorners(int x, int y, int width, int height, int cx[4], int cy[4]) {
    cx[0] = x;
    cx[1] = x + width;
    cx[2] = x + width;
    cx[3] = x;
    cy[0] = y;
    cy[1] = y;
    cy[2] = y + height;
    cy[3] = y + height;
}
