// Points as scripts give them: any object whose `x` and `y` are both
// defined, each converted as an integer. Used by the surface methods and the
// screen functions that take arrays of points.
#pragma once

#include <string>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/script/binding_script.h"

// The point a script value stands for; false when it is not an object or
// lacks `x` or `y` (nothing reported), or when a coordinate fails to convert
// ("Invalid integer." reported).
bool ArgToPoint(JSContext* cx, JS::HandleValue value, DriverPoint* point);

// The elements of a point array, in index order. Returns the index of the
// first element that is not a point, or -1 when all are.
int ArrayToPoints(JSContext* cx, JS::HandleObject array, std::vector<DriverPoint>* points);

// The length of an array object (0 when it cannot be read).
uint32_t ArrayLength(JSContext* cx, JS::HandleObject array);

// A new object of class "point" with enumerable, read-only, permanent
// integer properties x and y; nullptr when out of memory.
JSObject* NewPointObject(JSContext* cx, int x, int y);
