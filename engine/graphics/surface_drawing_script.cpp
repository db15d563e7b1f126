// Surface methods that draw shapes and text into the surface with its blend
// mode.
#include <vector>

#include "engine/graphics/font.h"
#include "engine/graphics/font_script.h"
#include "engine/graphics/graphics_arguments_script.h"
#include "engine/graphics/surface_methods_script.h"

namespace surface_methods {

// The points are read after the colour, and every read must succeed before ThisSurface is used, so
// a bad argument leaves the surface untouched. The other handlers here keep the same order: read
// everything, then draw once.
bool PointSeries(ScriptCall& call) {
    // Rooted because reading later arguments can run the garbage collector, which must see the
    // array and may move it.
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    std::vector<DriverPoint> points;
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color)) return false;
    if (!ReadPoints(call, array, 1, "pointSeries() failed", &points)) return false;
    ThisSurface(call).PointSeries(points.data(), static_cast<int>(points.size()), color);
    return call.Done();
}

// v holds x1, y1, x2, y2, and the colour follows at index 4. The ends may lie off the surface,
// since CSurface::Line clips them.
bool Line(ScriptCall& call) {
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    ThisSurface(call).Line(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

// c[0] and c[1] go on as color1 and color2. CSurface::GradientLine gives the start point color2
// and the end point color1, so swapping them here would turn the shading round.
bool GradientLine(ScriptCall& call) {
    int v[4];
    PixelRGBA c[2];
    if (!ReadInts(call, 0, 4, v) || !ReadColors(call, 4, 2, c)) return false;
    ThisSurface(call).GradientLine(v[0], v[1], v[2], v[3], c[0], c[1]);
    return call.Done();
}

bool LineSeries(ScriptCall& call) {
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    int type;
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color) || !OptionalInt(call, 2, LINE_MULTIPLE, &type))
        return false;
    // An absent type has become LINE_MULTIPLE by now. A value that is present still has to be
    // narrowed, which needs the number of points and so waits until they are read.
    std::vector<DriverPoint> points;
    if (!ReadPoints(call, array, 2, "lineSeries() failed", &points)) return false;
    // Out-of-range types are clamped, and a loop of fewer than three points becomes LINE_MULTIPLE.
    // The pairing test below relies on this: five points as LINE_MULTIPLE lose the last one and
    // give two segments.
    type = NarrowLineSeriesType(type, static_cast<int>(points.size()));
    // Separate segments take the points in pairs; an odd last one is dropped.
    if (type == LINE_MULTIPLE && points.size() % 2 != 0) points.pop_back();
    ThisSurface(call).LineSeries(points.data(), static_cast<int>(points.size()), color, type);
    return call.Done();
}

// colour, step, then three control points, or four when ten or more
// arguments are given (the fourth lies next to the end point).
bool BezierCurve(ScriptCall& call) {
    // The step goes on as read. CSurface::BezierCurve turns zero or less into 0.001 and cuts
    // anything above 1 to 1.
    PixelRGBA color;
    double step;
    // With three control points the fourth pair keeps its zeros, and CSurface::BezierCurve does
    // not read it then.
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    // Ten is colour, step and four x, y pairs. With nine arguments the last one is ignored and the
    // curve has three points.
    const bool cubic = call.Count() >= 10;
    if (!ArgToColor(call, 0, &color) || !call.Double(1, &step)) return false;
    for (unsigned i = 0; i < (cubic ? 4u : 3u); ++i) {
        // Point i sits at arguments 2 + 2i and 3 + 2i, so the fourth point (i = 3) takes 8 and 9,
        // the last two of ten.
        if (!call.Int(2 + 2 * i, &x[i]) || !call.Int(3 + 2 * i, &y[i])) return false;
    }
    ThisSurface(call).BezierCurve(x, y, step, color, cubic);
    return call.Done();
}

// The frame's thickness is optional at index 5 and is 1 when left out.
bool OutlinedRectangle(ScriptCall& call) {
    int v[4], thickness;
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color) || !OptionalInt(call, 5, 1, &thickness))
        return false;
    ThisSurface(call).OutlinedRectangle(v[0], v[1], v[2], v[3], color, thickness);
    return call.Done();
}

bool Rectangle(ScriptCall& call) {
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    ThisSurface(call).Rectangle(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

// Colours upper-left, upper-right, lower-right, lower-left.
bool GradientRectangle(ScriptCall& call) {
    int v[4];
    PixelRGBA c[4];
    // The colours run clockwise, unlike the matrices of applyColorFX4, which name the lower left
    // before the lower right.
    if (!ReadInts(call, 0, 4, v) || !ReadColors(call, 4, 4, c)) return false;
    ThisSurface(call).GradientRectangle(v[0], v[1], v[2], v[3], c);
    return call.Done();
}

bool Triangle(ScriptCall& call) {
    int v[6];
    PixelRGBA color;
    if (!ReadInts(call, 0, 6, v) || !ArgToColor(call, 6, &color)) return false;
    // Scripts give the corners as x, y pairs, while the surface takes all x and all y apart: even
    // places of v go to x, odd ones to y.
    const int x[3] = {v[0], v[2], v[4]}, y[3] = {v[1], v[3], v[5]};
    ThisSurface(call).Triangle(x, y, color);
    return call.Done();
}

bool GradientTriangle(ScriptCall& call) {
    int v[6];
    PixelRGBA c[3];
    if (!ReadInts(call, 0, 6, v) || !ReadColors(call, 6, 3, c)) return false;
    const int x[3] = {v[0], v[2], v[4]}, y[3] = {v[1], v[3], v[5]};
    ThisSurface(call).GradientTriangle(x, y, c);
    return call.Done();
}

// An invert value other than 0 or 1 counts as 0.
bool Polygon(ScriptCall& call) {
    JS::RootedObject array(call.cx);
    PixelRGBA color;
    int invert;
    if (!call.Array(0, &array) || !ArgToColor(call, 1, &color) || !OptionalInt(call, 2, 0, &invert))
        return false;
    std::vector<DriverPoint> points;
    // Read last, so a wrong colour or invert value fails before the points are converted.
    if (!ReadPoints(call, array, 3, "Polygon() failed", &points)) return false;
    ThisSurface(call).Polygon(points.data(), static_cast<int>(points.size()), color, invert == 1);
    return call.Done();
}

// v holds the centre followed by the two radii, not the corners of a box.
bool OutlinedEllipse(ScriptCall& call) {
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    ThisSurface(call).OutlinedEllipse(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

bool FilledEllipse(ScriptCall& call) {
    int v[4];
    PixelRGBA color;
    if (!ReadInts(call, 0, 4, v) || !ArgToColor(call, 4, &color)) return false;
    ThisSurface(call).FilledEllipse(v[0], v[1], v[2], v[3], color);
    return call.Done();
}

// Any non-zero antialias value turns smoothing on, whereas Polygon's invert counts only when it is
// exactly 1.
bool OutlinedCircle(ScriptCall& call) {
    int v[3], antialias;
    PixelRGBA color;
    if (!ReadInts(call, 0, 3, v) || !ArgToColor(call, 3, &color) || !OptionalInt(call, 4, 0, &antialias))
        return false;
    ThisSurface(call).OutlinedCircle(v[0], v[1], v[2], color, antialias != 0);
    return call.Done();
}

bool FilledCircle(ScriptCall& call) {
    int v[3], antialias;
    PixelRGBA color;
    if (!ReadInts(call, 0, 3, v) || !ArgToColor(call, 3, &color) || !OptionalInt(call, 4, 0, &antialias))
        return false;
    ThisSurface(call).FilledCircle(v[0], v[1], v[2], color, antialias != 0);
    return call.Done();
}

// Two colours, inner then outer, fill indexes 3 and 4, which moves the optional antialias flag to
// 5.
bool GradientCircle(ScriptCall& call) {
    int v[3], antialias;
    PixelRGBA c[2];
    if (!ReadInts(call, 0, 3, v) || !ReadColors(call, 3, 2, c) || !OptionalInt(call, 5, 0, &antialias))
        return false;
    ThisSurface(call).GradientCircle(v[0], v[1], v[2], c[0], c[1], antialias != 0);
    return call.Done();
}

// Text goes into the surface with the font object's colour mask.
bool DrawText(ScriptCall& call) {
    CFont* font;
    PixelRGBA mask;
    int x, y;
    std::string text;
    // One argument yields both the font and its mask, so the script passes no separate colour for
    // text.
    if (!ArgToFont(call, 0, &font, &mask) || !call.Int(1, &x) || !call.Int(2, &y) || !call.String(3, &text))
        return false;
    font->DrawText(x, y, text, mask, &ThisSurface(call));
    return call.Done();
}

// The scale stands before the text, so the text is argument 4 here and 3 in DrawText.
bool DrawZoomedText(ScriptCall& call) {
    CFont* font;
    PixelRGBA mask;
    int x, y;
    double scale;
    std::string text;
    if (!ArgToFont(call, 0, &font, &mask) || !call.Int(1, &x) || !call.Int(2, &y) || !call.Double(3, &scale) ||
        !call.String(4, &text))
        return false;
    font->DrawZoomedText(x, y, scale, text, mask, &ThisSurface(call));
    return call.Done();
}

bool DrawTextBox(ScriptCall& call) {
    CFont* font;
    PixelRGBA mask;
    // x, y, w, h and offset, taken from arguments 1 to 5 in one go; the text follows at 6.
    int v[5];
    std::string text;
    if (!ArgToFont(call, 0, &font, &mask) || !ReadInts(call, 1, 5, v) || !call.String(6, &text)) return false;
    font->DrawTextBox(v[0], v[1], v[2], v[3], v[4], text, mask, &ThisSurface(call));
    return call.Done();
}

}  // namespace surface_methods
