// Whether two polygons overlap, judged by their vertices only.
#pragma once

#include <cstdint>

#include "drivers/common/video_driver.h"

// i + 1 when vertex i of A (moved by the A offset) lies inside B, otherwise
// -(j + 1) when vertex j of B lies inside A, otherwise 0. Polygons that cross
// without either holding a vertex of the other give 0. Coordinates and
// offsets are added in 64 bits and the cross products taken in 128, so no
// input can overflow them.
int PolygonCollision(const DriverPoint* a, int a_count, int64_t a_dx, int64_t a_dy, const DriverPoint* b,
                     int b_count, int64_t b_dx, int64_t b_dy);
