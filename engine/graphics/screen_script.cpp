// The screen drawing functions: each converts its arguments and hands them to
// one entry of the video driver, which clips to its clipping rectangle and
// blends with BLEND. Also the clipping rectangle, the screen size and
// PolygonCollision.
#include "engine/graphics/screen_script.h"

#include <cstdint>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/polygon_collision.h"
#include "engine/graphics/surface.h"

namespace {


// The driver takes point arrays as arrays of pointers to its point records.
struct DriverPoints {
    // Owns the point records. Nothing may add or remove elements once Link has run, because a
    // reallocation would leave the pointers dangling; changing coordinates in place is fine, and
    // Polygon relies on that.
    std::vector<DriverPoint> points;
    // One address into points per element, in the same order. A copy of this struct would still
    // point into the original's records until Link is run on the copy.
    std::vector<DriverPoint*> pointers;

    // Rebuilds the whole pointer table from the current points, so it can be run again after the
    // vector has changed. It has to come after the last change in length and before data() is
    // handed to the driver.
    void Link() {
        pointers.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) pointers[i] = &points[i];
    }
    // Valid for as long as this object lives and its points are not resized, so callers keep the
    // struct on the stack across the driver call.
    DriverPoint** data() { return pointers.data(); }
    // Counts the points rather than the pointers; the two agree only after Link. The cast is there
    // because the driver calls take their count as an int.
    int size() const { return static_cast<int>(points.size()); }
};

// The point array argument with at least min_count elements, linked for the
// driver; the messages start with what ("PointSeries() failed").
bool ReadPoints(ScriptCall& call, JS::HandleObject array, uint32_t min_count, const char* what, DriverPoints* out) {
    // The `::` selects the global overload, which fills a plain vector and does the checking and
    // reporting. On failure the pointers are left unlinked, so a caller must return without
    // drawing.
    if (!::ReadPoints(call, array, min_count, what, &out->points)) return false;
    out->Link();
    return true;
}

// --- Clipping and screen size ----------------------------------------------------

bool SetClippingRectangle(ScriptCall& call) {
    int v[4];
    // Reads arguments 0 to 3 into v: the second parameter is the first argument's index, the third
    // the count. A failed conversion returns before the driver is touched, so the old rectangle
    // stays in force.
    if (!ReadInts(call, 0, 4, v)) return false;
    // There is no FrameSkipped check in this function: the rectangle is state that later drawing
    // depends on, so a change made during a skipped frame must still take effect.
    GetVideoDriver().SetClippingRectangle(v[0], v[1], v[2], v[3]);
    return call.Done();
}

// Builds a new object at each call from the driver's present values. It is a snapshot: a later
// SetClippingRectangle does not alter an object already handed out.
bool GetClippingRectangle(ScriptCall& call) {
    int x = 0, y = 0, w = 0, h = 0;
    GetVideoDriver().GetClippingRectangle(&x, &y, &w, &h);
    // Rooted because each property definition below can allocate and so start a garbage
    // collection, which could otherwise free or move the object while it is being filled.
    JS::RootedObject rect(call.cx, JS_NewPlainObject(call.cx));
    // Scripts can list the four properties but neither assign nor delete them, so writing to the
    // result cannot be mistaken for a way to move the clipping rectangle.
    const unsigned attributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
    // The null test must stay first: the `||` chain then stops before defining anything on an
    // object that could not be created, and likewise at the first property that fails.
    if (rect == nullptr || !JS_DefineProperty(call.cx, rect, "x", x, attributes) ||
        !JS_DefineProperty(call.cx, rect, "y", y, attributes) ||
        !JS_DefineProperty(call.cx, rect, "width", w, attributes) ||
        !JS_DefineProperty(call.cx, rect, "height", h, attributes)) {
        // The engine leaves an exception pending when creating the object or a property fails; it
        // is dropped here, so the failure is passed on by the return value alone.
        JS_ClearPendingException(call.cx);
        return false;
    }
    return call.ReturnObject(rect);
}

// Like the height below, this is answered during skipped frames too, since scripts use the value
// in their own calculations.
bool ScreenWidth(ScriptCall& call) { return call.ReturnInt(GetScreenWidth()); }
bool ScreenHeight(ScriptCall& call) { return call.ReturnInt(GetScreenHeight()); }

// --- Drawing ----------------------------------------------------------------------

bool ApplyColorMask(ScriptCall& call) {
    // Every drawing function starts with this test. It comes before any argument is converted, so
    // a skipped frame costs almost nothing, but a wrong argument also goes unreported in such a
    // frame.
    if (FrameSkipped(call)) return call.Done();
    PixelRGBA color;
    if (!ArgToColor(call, 0, &color)) return false;
    // Asks for the full screen from (0, 0) and leaves it to the driver's clipping to reduce that
    // to the current rectangle.
    GetVideoDriver().DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), color);
    return call.Done();
}

bool Point(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int x, y;
    PixelRGBA color;
    // Arguments are converted from left to right and the chain stops at the first failure. The
    // locals are uninitialised until then, so nothing may use them before the whole condition has
    // passed.
    if (!call.Int(0, &x) || !call.Int(1, &y) || !ArgToColor(call, 2, &color)) return false;
    GetVideoDriver().DrawPoint(x, y, color);
    return call.Done();
}

bool PointSeries(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    // The array is rooted because converting the colour and reading the elements go through the
    // script engine, where a garbage collection may run while the array is still needed.
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    DriverPoints points;
    // The colour is converted before the elements are read, so with both a bad colour and a bad
    // array it is the colour that fails the call. One point is enough here; an empty array fails.
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color) ||
        !ReadPoints(call, array, 1, "PointSeries() failed", &points))
        return false;
    GetVideoDriver().DrawPointSeries(points.data(), points.size(), color);
    return call.Done();
}

bool Line(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    // The script gives coordinates as x, y pairs while the driver wants all x and all y apart:
    // Line(1, 2, 3, 4, c) becomes x = {1, 3}, y = {2, 4}.
    const int x[2] = {v[0], v[2]}, y[2] = {v[1], v[3]};
    GetVideoDriver().DrawLine(x, y, color);
    return call.Done();
}

bool GradientLine(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA colors[2];
    // The colours follow the four coordinates, so arguments 4 and 5 land in colors[0] and
    // colors[1], matching the first and second end point.
    if (!ReadInts(call, 0, 4, v) || !ReadColors(call, 4, 2, colors)) return false;
    const int x[2] = {v[0], v[2]}, y[2] = {v[1], v[3]};
    GetVideoDriver().DrawGradientLine(x, y, colors);
    return call.Done();
}

bool LineSeries(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    int type;
    DriverPoints points;
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color) || !OptionalInt(call, 2, LINE_MULTIPLE, &type) ||
        !ReadPoints(call, array, 2, "LineSeries() failed", &points))
        return false;
    // Narrowing must come before the pair trimming below, which depends on the final type. A type
    // of -1 with five points is first clamped to LINE_MULTIPLE and only then loses its last point;
    // a loop of two points also becomes LINE_MULTIPLE and is drawn as a single segment.
    type = NarrowLineSeriesType(type, points.size());
    // Separate segments take the points in pairs; an odd last one is dropped.
    int count = points.size();
    // Five points give 5 - 1 = 4, that is two segments. ReadPoints has ensured at least two
    // points, so the count cannot drop to 0. Strips and loops keep every point.
    if (type == LINE_MULTIPLE) count -= count % 2;
    GetVideoDriver().DrawLineSeries(points.data(), count, color, type);
    return call.Done();
}

// Cubic exactly when ten or more arguments are given; otherwise the fourth
// point is (0, 0).
bool BezierCurve(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    PixelRGBA color;
    // Passed to the driver exactly as the script gave it; no range is applied here.
    double step;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    if (!ArgToColor(call, 0, &color) || !call.Double(1, &step)) return false;
    for (unsigned i = 0; i < 4; ++i) {
        // Pair i sits at arguments 2 + 2i and 3 + 2i: the first point at 2 and 3, the fourth at 8
        // and 9. A coordinate that is left out becomes 0.
        if (!OptionalInt(call, 2 + 2 * i, 0, &x[i]) || !OptionalInt(call, 3 + 2 * i, 0, &y[i])) return false;
    }
    // The choice rests on the argument count, not on the values, so a fourth point of (0, 0) given
    // explicitly still makes a cubic curve. With nine arguments x[3] is filled, yet the curve is
    // not passed as cubic.
    GetVideoDriver().DrawBezierCurve(x, y, step, color, call.Count() >= 10 ? 1 : 0);
    return call.Done();
}

bool Triangle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[6];
    PixelRGBA color;
    if (!ReadInts(call, 0, 6, v) || !ArgToColor(call, 6, &color)) return false;
    // Splits the x, y pairs by corner: (1, 2, 3, 4, 5, 6) becomes x = {1, 3, 5}, y = {2, 4, 6}.
    const int x[3] = {v[0], v[2], v[4]}, y[3] = {v[1], v[3], v[5]};
    GetVideoDriver().DrawTriangle(x, y, color);
    return call.Done();
}

bool GradientTriangle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[6];
    PixelRGBA colors[3];
    // Arguments 6 to 8 are the colours, in the same order as the corners, so colors[i] belongs to
    // (x[i], y[i]).
    if (!ReadInts(call, 0, 6, v) || !ReadColors(call, 6, 3, colors)) return false;
    const int x[3] = {v[0], v[2], v[4]}, y[3] = {v[1], v[3], v[5]};
    GetVideoDriver().DrawGradientTriangle(x, y, colors);
    return call.Done();
}

// The offsets move every point (wrapping like the driver's 32-bit
// coordinates); an invert value other than 0 or 1 counts as 0.
bool Polygon(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    int invert, dx, dy;
    DriverPoints points;
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color) || !OptionalInt(call, 2, 0, &invert) ||
        !OptionalInt(call, 3, 0, &dx) || !OptionalInt(call, 4, 0, &dy) ||
        !ReadPoints(call, array, 3, "Polygon() failed", &points))
        return false;
    // Moves the records in place by reference, so the pointers linked in ReadPoints stay valid and
    // the driver sees the moved coordinates.
    for (DriverPoint& p : points.points) {
        // Added as unsigned because signed overflow is undefined in C++: 2147483647 moved by 1
        // wraps to -2147483648. PolygonCollision differs here, as it adds its offsets in 64 bits
        // and does not wrap.
        p.x = static_cast<int32_t>(static_cast<uint32_t>(p.x) + static_cast<uint32_t>(dx));
        p.y = static_cast<int32_t>(static_cast<uint32_t>(p.y) + static_cast<uint32_t>(dy));
    }
    GetVideoDriver().DrawPolygon(points.data(), points.size(), invert == 1 ? 1 : 0, color);
    return call.Done();
}

// The points of one PolygonCollision array; which is "first" or "second".
bool ReadCollisionPoints(ScriptCall& call, JS::HandleObject array, const char* which,
                         std::vector<DriverPoint>* points) {
    // A result of -1 means every element converted; anything from 0 up is the index of the first
    // bad element and goes into the message as it is, counted from 0.
    const int bad = ArrayToPoints(call.cx, array, points);
    if (bad >= 0) return call.Fail("PolygonCollision() failed: Invalid object at %s array index %d", which, bad);
    return true;
}

// Only calculates and never touches the driver, so it has no FrameSkipped test: scripts get a real
// answer in skipped frames as well.
bool PolygonCollisionFunction(ScriptCall& call) {
    JS::RootedObject first(call.cx), second(call.cx);
    int offsets[4];
    if (!call.Array(0, &first) || !call.Array(1, &second)) return false;
    for (unsigned i = 0; i < 4; ++i) {
        // Arguments 2 and 3 move the first polygon, 4 and 5 the second. Those left out are 0,
        // which tests the points where they stand.
        if (!OptionalInt(call, 2 + i, 0, &offsets[i])) return false;
    }
    // Both lengths are checked before any element is read, so a second array that is too short is
    // reported ahead of an invalid element in the first.
    if (ArrayLength(call.cx, first) < 3)
        return call.Fail("PolygonCollision() failed: Not enough points in first array");
    if (ArrayLength(call.cx, second) < 3)
        return call.Fail("PolygonCollision() failed: Not enough points in second array");
    std::vector<DriverPoint> a, b;
    if (!ReadCollisionPoints(call, first, "first", &a) || !ReadCollisionPoints(call, second, "second", &b))
        return false;
    // The vertices of the first polygon are tried first. For the square (0,0), (10,0), (10,10),
    // (0,10) against the same square moved by (5, 5), the third vertex (10,10) is the first one
    // inside, so the result is 3. If only the second polygon had a vertex inside, its number would
    // come back negative. Numbers start at 1 so that 0 can mean none.
    return call.ReturnInt(PolygonCollision(a.data(), static_cast<int>(a.size()), offsets[0], offsets[1], b.data(),
                                           static_cast<int>(b.size()), offsets[2], offsets[3]));
}

// A frame thicker than half the height is drawn as the filled rectangle; a
// negative size counts as 1.
bool OutlinedRectangle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4], size;
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color) || !OptionalInt(call, 5, 1, &size)) return false;
    // Only negative sizes are replaced; 0 is left as it is.
    if (size < 0) size = 1;
    // Integer division decides: with height 10, a size of 5 still draws a frame (5 < 5 is false)
    // and 6 fills. At height 1 even the default size fills, as 1 / 2 is 0.
    if (v[3] / 2 < size)
        GetVideoDriver().DrawRectangle(v[0], v[1], v[2], v[3], color);
    else
        GetVideoDriver().DrawOutlinedRectangle(v[0], v[1], v[2], v[3], size, color);
    return call.Done();
}

bool Rectangle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    GetVideoDriver().DrawRectangle(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

// Colours upper-left, upper-right, lower-right, lower-left.
bool GradientRectangle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA colors[4];
    // The first 4 is the index of the first colour and the second the number of colours, so
    // arguments 4 to 7 fill the array in the corner order the driver call receives.
    if (!ReadInts(call, 0, 4, v) || !ReadColors(call, 4, 4, colors)) return false;
    GetVideoDriver().DrawGradientRectangle(v[0], v[1], v[2], v[3], colors);
    return call.Done();
}

bool OutlinedEllipse(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    GetVideoDriver().DrawOutlinedEllipse(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

bool FilledEllipse(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    GetVideoDriver().DrawFilledEllipse(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

// A rectangle with a circle cut out of it: rect x, y, w, h, circle x, y,
// radius.
bool OutlinedComplex(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[7], antialias;
    PixelRGBA color;
    // Only the flag at index 8 may be left out, and it then counts as 0. It reaches the driver
    // unchanged, without the reduction to 0 or 1 that Polygon makes for its flag.
    if (!ReadInts(call, 0, 7, v) || !ArgToColor(call, 7, &color) || !OptionalInt(call, 8, 0, &antialias)) return false;
    GetVideoDriver().DrawOutlinedComplex(v[0], v[1], v[2], v[3], v[4], v[5], v[6], color, antialias);
    return call.Done();
}

// The seven integers, angle and fraction (single precision for the
// driver), the fill-empty flag, then kColors colours.
template <unsigned kColors>
bool ReadComplex(ScriptCall& call, int v[7], float* angle, float* frac, int* fill_empty, PixelRGBA colors[kColors]) {
    // Script numbers are read as doubles and narrowed only after every argument has converted, so
    // angle and frac are not written on failure. The other outputs may be partly filled by then.
    // The array parameters are really pointers: the caller must supply room for seven integers and
    // kColors colours.
    double a, f;
    if (!ReadInts(call, 0, 7, v) || !call.Double(7, &a) || !call.Double(8, &f) || !call.Int(9, fill_empty) ||
        !ReadColors(call, 10, kColors, colors))
        return false;
    *angle = static_cast<float>(a);
    *frac = static_cast<float>(f);
    return true;
}

bool FilledComplex(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[7], fill_empty;
    float angle, frac;
    PixelRGBA colors[2];
    // With two colours the arguments run from 0 to 11, which is the 12 given for this function in
    // the table below.
    if (!ReadComplex<2>(call, v, &angle, &frac, &fill_empty, colors)) return false;
    GetVideoDriver().DrawFilledComplex(v[0], v[1], v[2], v[3], v[4], v[5], v[6], angle, frac, fill_empty, colors);
    return call.Done();
}

bool GradientComplex(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[7], fill_empty;
    float angle, frac;
    PixelRGBA colors[3];
    // The template argument, the size of colors and the table's count of 13 belong together;
    // changing the number of colours means changing all three.
    if (!ReadComplex<3>(call, v, &angle, &frac, &fill_empty, colors)) return false;
    GetVideoDriver().DrawGradientComplex(v[0], v[1], v[2], v[3], v[4], v[5], v[6], angle, frac, fill_empty, colors);
    return call.Done();
}

bool OutlinedCircle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[3], antialias;
    PixelRGBA color;
    // The colour follows three integers here, so the optional flag is at index 4.
    if (!ReadInts(call, 0, 3, v) || !ArgToColor(call, 3, &color) || !OptionalInt(call, 4, 0, &antialias)) return false;
    GetVideoDriver().DrawOutlinedCircle(v[0], v[1], v[2], color, antialias);
    return call.Done();
}

bool FilledCircle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[3], antialias;
    PixelRGBA color;
    if (!ReadInts(call, 0, 3, v) || !ArgToColor(call, 3, &color) || !OptionalInt(call, 4, 0, &antialias)) return false;
    GetVideoDriver().DrawFilledCircle(v[0], v[1], v[2], color, antialias);
    return call.Done();
}

// Colours inner, outer.
bool GradientCircle(ScriptCall& call) {
    if (FrameSkipped(call)) return call.Done();
    int v[3], antialias;
    PixelRGBA colors[2];
    // Two colours take indices 3 and 4, which moves the optional flag to 5, one further than in
    // the other circle functions.
    if (!ReadInts(call, 0, 3, v) || !ReadColors(call, 3, 2, colors) || !OptionalInt(call, 5, 0, &antialias))
        return false;
    GetVideoDriver().DrawGradientCircle(v[0], v[1], v[2], colors, antialias);
    return call.Done();
}

// Ties each script name to its function and help text. The number counts the arguments that must
// be given: LineSeries has 2 although it also reads an optional third. The texts repeat defaults,
// ranges and error messages from the code above, so a change there has to be made here too.
const ScriptFunction kFunctions[] = {
    {"SetClippingRectangle", 4, SetClippingRectangle, kMinimumArity,
     "(x: number, y: number, w: number, h: number): void - Limits all screen drawing to a rectangle."},
    {"GetClippingRectangle", 0, GetClippingRectangle, kMinimumArity,
     "(): { x: number; y: number; width: number; height: number } - The clipping rectangle: an object with "
     "x, y, width and height."},
    {"ApplyColorMask", 1, ApplyColorMask, kMinimumArity,
     "(color: Color): void - Covers the screen (within the clipping rectangle) with a colour."},
    {"GetScreenWidth", 0, ScreenWidth, kMinimumArity,
     "(): number - The screen's width in pixels."},
    {"GetScreenHeight", 0, ScreenHeight, kMinimumArity,
     "(): number - The screen's height in pixels."},
    {"Point", 3, Point, kMinimumArity,
     "(x: number, y: number, color: Color): void - Draws one pixel."},
    {"PointSeries", 2, PointSeries, kMinimumArity,
     "(points: Point[], color: Color): void - Draws a pixel at each point of an array of {x, y}. Fails with "
     "\"PointSeries() failed: Not enough points in array\" for an empty array or \"PointSeries() failed: "
     "Invalid object at array index ...\" for an element without x and y."},
    {"Line", 5, Line, kMinimumArity,
     "(x1: number, y1: number, x2: number, y2: number, color: Color): void - Draws a line."},
    {"GradientLine", 6, GradientLine, kMinimumArity,
     "(x1: number, y1: number, x2: number, y2: number, color1: Color, color2: Color): void - Draws a line "
     "shaded from one colour to the other."},
    {"LineSeries", 2, LineSeries, kMinimumArity,
     "(points: Point[], color: Color, type?: number): void - Draws lines through an array of {x, y}: "
     "LINE_MULTIPLE (0, the default) one line per pair (an odd last point is dropped), LINE_STRIP (1) one "
     "line through all, LINE_LOOP (2) closed (with fewer than 3 points it draws as LINE_MULTIPLE). The type "
     "is clamped to 0 to 2. Fails with \"LineSeries() failed: Not enough points in array\" (fewer than 2) or "
     "\"LineSeries() failed: Invalid object at array index ...\"."},
    {"BezierCurve", 8, BezierCurve, kMinimumArity,
     "(color: Color, step: number, x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, "
     "x4?: number, y4?: number): void - Draws a curve from point 1 to point 3 bent by point 2 (with point 4: "
     "a cubic curve from point 1 to point 4). step is the fraction of the curve between two plotted points, "
     "clamped: 0 or less becomes 0.001, above 1 becomes 1."},
    {"Triangle", 7, Triangle, kMinimumArity,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, color: Color): void - Fills a "
     "triangle."},
    {"GradientTriangle", 9, GradientTriangle, kMinimumArity,
     "(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number, color1: Color, color2: Color, "
     "color3: Color): void - Fills a triangle shaded between its corners' colours."},
    {"Polygon", 2, Polygon, kMinimumArity,
     "(points: Point[], color: Color, invert?: Flag, offsetX?: number, offsetY?: number): void - Fills a "
     "polygon given as an array of {x, y}, moved by the offsets; invert 1 fills the outside within the "
     "clipping rectangle (any value but 0 or 1 counts as 0). Fails with \"Polygon() failed: Not enough "
     "points in array\" (fewer than 3) or \"Polygon() failed: Invalid object at array index ...\"."},
    {"PolygonCollision", 2, PolygonCollisionFunction, kMinimumArity,
     "(pointsA: Point[], pointsB: Point[], ax?: number, ay?: number, bx?: number, by?: number): number - "
     "Whether a corner of one polygon lies in the other: its number, negative for b, 0 for none. Fails with "
     "\"PolygonCollision() failed: Not enough points in first array\" or \"PolygonCollision() failed: Not "
     "enough points in second array\" or \"PolygonCollision() failed: Invalid object at ... array index "
     "...\"."},
    {"OutlinedRectangle", 5, OutlinedRectangle, kMinimumArity,
     "(x: number, y: number, w: number, h: number, color: Color, size?: number): void - Draws a rectangle's "
     "frame size pixels thick (1 by default; a negative size counts as 1; a frame thicker than half the "
     "height fills the rectangle)."},
    {"Rectangle", 5, Rectangle, kMinimumArity,
     "(x: number, y: number, w: number, h: number, color: Color): void - Fills a rectangle."},
    {"GradientRectangle", 8, GradientRectangle, kMinimumArity,
     "(x: number, y: number, w: number, h: number, upperLeft: Color, upperRight: Color, lowerRight: Color, "
     "lowerLeft: Color): void - Fills a rectangle shaded between its corners' colours."},
    {"OutlinedEllipse", 5, OutlinedEllipse, kMinimumArity,
     "(x: number, y: number, rx: number, ry: number, color: Color): void - Draws an ellipse's outline around "
     "its centre."},
    {"FilledEllipse", 5, FilledEllipse, kMinimumArity,
     "(x: number, y: number, rx: number, ry: number, color: Color): void - Fills an ellipse around its "
     "centre."},
    {"OutlinedComplex", 8, OutlinedComplex, kMinimumArity,
     "(x: number, y: number, w: number, h: number, cx: number, cy: number, radius: number, color: Color, "
     "antialias?: Flag): void - Fills a rectangle but for a round hole."},
    {"FilledComplex", 12, FilledComplex, kMinimumArity,
     "(x: number, y: number, w: number, h: number, cx: number, cy: number, radius: number, angle: number, "
     "size: number, fillEmpty: Flag, color1: Color, color2: Color): void - A rectangle with a round hole "
     "and a sector of the circle filled."},
    {"GradientComplex", 13, GradientComplex, kMinimumArity,
     "(x: number, y: number, w: number, h: number, cx: number, cy: number, radius: number, angle: number, "
     "size: number, fillEmpty: Flag, color1: Color, color2: Color, color3: Color): void - As "
     "FilledComplex with the sector shaded from the centre out."},
    {"OutlinedCircle", 4, OutlinedCircle, kMinimumArity,
     "(x: number, y: number, radius: number, color: Color, antialias?: Flag): void - Draws a circle's "
     "outline."},
    {"FilledCircle", 4, FilledCircle, kMinimumArity,
     "(x: number, y: number, radius: number, color: Color, antialias?: Flag): void - Fills a circle."},
    {"GradientCircle", 5, GradientCircle, kMinimumArity,
     "(x: number, y: number, radius: number, innerColor: Color, outerColor: Color, antialias?: Flag): "
     "void - Fills a circle shaded from its centre to its edge."},
};

// Has static storage, as does the table it is built from, so the address passed to
// RegisterScriptModule stays valid while the program runs.
const ScriptModule kScreenModule(kFunctions);

}  // namespace

// The one entry point of this code seen from outside; everything else sits in the unnamed
// namespace and is reached through the table.
void RegisterScreenScript() { RegisterScriptModule(&kScreenModule); }
