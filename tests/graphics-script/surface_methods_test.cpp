// Every drawing, transfer and reshaping method of the surface object hands
// its arguments to the native surface operation in the right order, with the
// right defaults and narrowing: each script call is compared pixel for pixel
// with the native call on a copy of the same surface.
#include <functional>

#include "engine/graphics/font.h"
#include "engine/storage/default_file_system.h"
#include "tests/graphics-script/script_fixture.h"
#include "tests/text/text_fixtures.h"

namespace graphics_script_test {
namespace {

// The native drawing of a case: acts on s (a copy of the surface before the
// call) with the source surface src and the font.
using Native = std::function<void(CSurface& s, const CSurface& src, const CFont& font)>;
// The macro is variadic because braces do not shield commas from the preprocessor: a body such as
// x[4] = {0, 11, 11, 0} arrives as several arguments, and __VA_ARGS__ puts them together again.
// Bodies may hold several statements, and the last one needs no semicolon.
#define DRAW(...) \
    [](CSurface& s, [[maybe_unused]] const CSurface& src, [[maybe_unused]] const CFont& font) { __VA_ARGS__; }

// One script call and its native counterpart, both applied to the same starting surface. The test
// compares whatever s refers to at the end, so a call that returns a new surface has to assign it
// to s.
struct Case {
    const char* call;  // script text acting on surface s (may assign s)
    // Changes s in place or assigns a new surface to it; src and font are shared by the cases and
    // stay const.
    Native native;
};

// The font's "a" is a 2 × 3 block of opaque white, "b" of half-transparent red.
text_test::Bytes SmallFont() {
    // The list is indexed by character code, so 128 entries reach 'a' (97) and 'b' (98); the other
    // entries keep their default values.
    std::vector<text_test::RfnCharacter> characters(128);
    // 2 x 3 pixels of 4 bytes each make the 24 bytes.
    characters['a'] = {2, 3, text_test::Bytes(24, 255)};
    text_test::Bytes red;
    // Appends one four-byte pixel per turn, again 24 bytes after six turns.
    for (int i = 0; i < 6; ++i) red.insert(red.end(), {255, 0, 0, 128});
    characters['b'] = {2, 3, red};
    return text_test::RfnFile(2, characters);
}

// Has to hold the same points as square in kPrelude, just as kThree has to match three; the cases
// name one on the script side and the other on the native side.
const DriverPoint kSquare[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const DriverPoint kThree[] = {{0, 0}, {8, 3}, {2, 9}};
// kM1 to kM4 repeat the twelve numbers of m1 to m4 in kPrelude in the same order. They are mostly
// uneven and include negative numbers and some above 255, such as -100 and 300, so swapped or
// narrowed entries would alter the result.
const ColorMatrix kM1 = {10, 200, -40, 30, -20, 60, 255, 0, 5, 0, -100, 300};
const ColorMatrix kM2 = {0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256};
const ColorMatrix kM3 = {-30, 0, 128, 128, 40, 300, 0, 0, 0, 90, 90, 90};
const ColorMatrix kM4 = {255, 0, 0, 0, 0, 0, 0, 512, 8, 256, 256, -256};

// Runs once, ahead of the cases, and its TakeSurface(src) makes the source the first entry of
// Taken(). REPLACE is set while the odd pixels are written so that the half-transparent colours
// and the fully transparent one are stored as given instead of being blended in; BLEND is then
// restored for the cases. start() builds a new surface on each call, so no case sees the drawing
// of another.
const char* const kPrelude =
    "var m1 = CreateColorMatrix(10, 200, -40, 30, -20, 60, 255, 0, 5, 0, -100, 300);\n"
    "var m2 = CreateColorMatrix(0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256);\n"
    "var m3 = CreateColorMatrix(-30, 0, 128, 128, 40, 300, 0, 0, 0, 90, 90, 90);\n"
    "var m4 = CreateColorMatrix(255, 0, 0, 0, 0, 0, 0, 512, 8, 256, 256, -256);\n"
    "var square = [{x: 0, y: 0}, {x: 4, y: 0}, {x: 4, y: 4}, {x: 0, y: 4}];\n"
    "var three = [{x: 0, y: 0}, {x: 8, y: 3}, {x: 2, y: 9}];\n"
    "var font = LoadFont('small.rfn');\n"
    // A 4 × 3 source with three distinct pixels, one of them transparent.
    "var src = CreateSurface(4, 3, c2); src.setBlendMode(REPLACE);\n"
    "src.setPixel(0, 0, c1); src.setPixel(3, 2, c3); src.setPixel(1, 1, CreateColor(0, 0, 0, 0));\n"
    "src.setBlendMode(BLEND); TakeSurface(src);\n"
    // Each case starts from a 12 × 10 surface with one odd pixel.
    "function start() {\n"
    "  var s = CreateSurface(12, 10, CreateColor(20, 40, 60, 200));\n"
    "  s.setBlendMode(REPLACE); s.setPixel(5, 5, c4); s.setBlendMode(BLEND);\n"
    "  return s;\n"
    "}\n";

// Odd values pin down the narrowing: a circle flag of 5 counts as true but a polygon flag of 2 as
// false, mask mode 12 falls back to MULTIPLY, blend modes 9 and -1 are ignored, and the lookup
// entry 300 becomes 300 - 256 = 44. Resizing or rescaling to a zero width leaves the surface as it
// was. The clone case draws into the original too, which must not reach the clone. Order matters
// for text: the script's font is shared, so the plain drawText case has to come before those that
// set a colour mask.
const Case kCases[] = {
    {"s.setPixel(3, 4, c1)", DRAW(s.SetPixel(3, 4, kC1))},
    {"s.line(-2, 1, 14, 8, c1)", DRAW(s.Line(-2, 1, 14, 8, kC1))},
    {"s.gradientLine(1, 1, 10, 6, c1, c2)", DRAW(s.GradientLine(1, 1, 10, 6, kC1, kC2))},
    {"s.pointSeries([{x: 1, y: 1}, {x: 5, y: 2, z: 0}], c3)",
     DRAW(const DriverPoint p[] = {{1, 1}, {5, 2}}; s.PointSeries(p, 2, kC3))},
    // Three points drawn as separate segments: the odd last one is dropped.
    {"s.lineSeries(three, c1)", DRAW(s.LineSeries(kThree, 2, kC1, LINE_MULTIPLE))},
    {"s.lineSeries(three, c1, LINE_STRIP)", DRAW(s.LineSeries(kThree, 3, kC1, LINE_STRIP))},
    {"s.lineSeries(three, c1, 7)", DRAW(s.LineSeries(kThree, 3, kC1, LINE_LOOP))},
    {"s.lineSeries([{x: 0, y: 0}, {x: 8, y: 3}], c1, LINE_LOOP)", DRAW(s.LineSeries(kThree, 2, kC1, LINE_MULTIPLE))},
    {"s.bezierCurve(c1, 0.1, 0, 0, 11, 0, 11, 9)",
     DRAW(const int x[4] = {0, 11, 11, 0}, y[4] = {0, 0, 9, 0}; s.BezierCurve(x, y, 0.1, kC1, false))},
    {"s.bezierCurve(c1, 0.05, 0, 0, 11, 9, 11, 0, 0, 9)",
     DRAW(const int x[4] = {0, 11, 11, 0}, y[4] = {0, 9, 0, 9}; s.BezierCurve(x, y, 0.05, kC1, true))},
    {"s.outlinedRectangle(1, 1, 8, 7, c1)", DRAW(s.OutlinedRectangle(1, 1, 8, 7, kC1, 1))},
    {"s.outlinedRectangle(1, 1, 8, 7, c1, 2)", DRAW(s.OutlinedRectangle(1, 1, 8, 7, kC1, 2))},
    {"s.rectangle(2, 2, 5, 4, c3)", DRAW(s.Rectangle(2, 2, 5, 4, kC3))},
    {"s.gradientRectangle(0, 0, 12, 10, c1, c2, c3, c4)",
     DRAW(const PixelRGBA c[4] = {kC1, kC2, kC3, kC4}; s.GradientRectangle(0, 0, 12, 10, c))},
    {"s.triangle(1, 1, 10, 3, 4, 9, c1)", DRAW(const int x[3] = {1, 10, 4}, y[3] = {1, 3, 9}; s.Triangle(x, y, kC1))},
    {"s.gradientTriangle(1, 1, 10, 3, 4, 9, c1, c2, c3)",
     DRAW(const int x[3] = {1, 10, 4}, y[3] = {1, 3, 9}; const PixelRGBA c[3] = {kC1, kC2, kC3};
          s.GradientTriangle(x, y, c))},
    {"s.polygon(square, c1)", DRAW(s.Polygon(kSquare, 4, kC1, false))},
    {"s.polygon(square, c1, 1)", DRAW(s.Polygon(kSquare, 4, kC1, true))},
    {"s.polygon(square, c1, 2)", DRAW(s.Polygon(kSquare, 4, kC1, false))},
    {"s.outlinedEllipse(6, 5, 4, 3, c1)", DRAW(s.OutlinedEllipse(6, 5, 4, 3, kC1))},
    {"s.filledEllipse(6, 5, 4, 3, c1)", DRAW(s.FilledEllipse(6, 5, 4, 3, kC1))},
    {"s.outlinedCircle(6, 5, 4, c1)", DRAW(s.OutlinedCircle(6, 5, 4, kC1, false))},
    {"s.outlinedCircle(6, 5, 4, c1, 1)", DRAW(s.OutlinedCircle(6, 5, 4, kC1, true))},
    {"s.filledCircle(6, 5, 4, c1, 5)", DRAW(s.FilledCircle(6, 5, 4, kC1, true))},
    {"s.gradientCircle(6, 5, 5, c1, c2, 1)", DRAW(s.GradientCircle(6, 5, 5, kC1, kC2, true))},
    {"s.setAlpha(7)", DRAW(s.SetAlpha(7, true))},
    {"s.setPixel(1, 1, CreateColor(0, 0, 0, 0)); s.setBlendMode(REPLACE); s.setPixel(2, 2, CreateColor(9, 9, 9, 0));"
     " s.setAlpha(300, false)",
     DRAW(s.SetPixel(1, 1, PixelRGBA{0, 0, 0, 0}); s.SetBlendMode(REPLACE); s.SetPixel(2, 2, PixelRGBA{9, 9, 9, 0});
          s.SetAlpha(300, false))},
    {"s.replaceColor(CreateColor(20, 40, 60, 200), c3)", DRAW(s.ReplaceColor(PixelRGBA{20, 40, 60, 200}, kC3))},
    {"s.floodFill(0, 0, c1)", DRAW(s.FloodFill(0, 0, kC1))},
    {"s.setBlendMode(ADD); s.rectangle(0, 0, 5, 5, c1)", DRAW(s.SetBlendMode(ADD); s.Rectangle(0, 0, 5, 5, kC1))},
    {"s.setBlendMode(9); s.setBlendMode(-1); s.rectangle(0, 0, 5, 5, c1)", DRAW(s.Rectangle(0, 0, 5, 5, kC1))},
    {"s.blitSurface(src, -1, 2)", DRAW(s.BlitSurface(src, -1, 2))},
    {"s.blitSurface(s, 2, 1)", DRAW(const CSurface copy = s.Clone(); s.BlitSurface(copy, 2, 1))},
    {"s.blitMaskSurface(src, 3, 3, c3)", DRAW(s.BlitMaskSurface(src, 3, 3, kC3, MULTIPLY))},
    {"s.blitMaskSurface(src, 3, 3, c3, 12)", DRAW(s.BlitMaskSurface(src, 3, 3, kC3, MULTIPLY))},
    {"s.setBlendMode(REPLACE); s.blitMaskSurface(src, 3, 3, c3, ADD)",
     DRAW(s.SetBlendMode(REPLACE); s.BlitMaskSurface(src, 3, 3, kC3, ADD))},
    {"s.rotateBlitSurface(src, 2, 2, 0.7)", DRAW(s.RotateBlitSurface(src, 2, 2, 0.7))},
    {"s.rotateBlitMaskSurface(src, 2, 2, 0.7, c3)", DRAW(s.RotateBlitMaskSurface(src, 2, 2, 0.7, kC3, MULTIPLY))},
    {"s.zoomBlitSurface(src, 1, 1, 2.5)", DRAW(s.ZoomBlitSurface(src, 1, 1, 2.5))},
    {"s.zoomBlitMaskSurface(src, 1, 1, 2.5, c3, SUBTRACT)", DRAW(s.ZoomBlitMaskSurface(src, 1, 1, 2.5, kC3, SUBTRACT))},
    {"s.transformBlitSurface(src, 1, 1, 10, 2, 9, 8, 0, 7)",
     DRAW(const int x[4] = {1, 10, 9, 0}, y[4] = {1, 2, 8, 7}; s.TransformBlitSurface(src, x, y))},
    {"s.transformBlitMaskSurface(src, 1, 1, 10, 2, 9, 8, 0, 7, c3, AVERAGE)",
     DRAW(const int x[4] = {1, 10, 9, 0}, y[4] = {1, 2, 8, 7}; s.TransformBlitMaskSurface(src, x, y, kC3, AVERAGE))},
    {"s.applyColorFX(-1, 2, 8, 5, m1)", DRAW(s.ApplyColorFX(-1, 2, 8, 5, kM1))},
    {"s.applyColorFX4(1, 1, 9, 7, m1, m2, m3, m4)", DRAW(s.ApplyColorFX4(1, 1, 9, 7, kM1, kM2, kM3, kM4))},
    // Entries that are not integers keep the identity; the arrays map to
    // red, green, blue and alpha in that order.
    {"var inv = []; for (var i = 0; i < 300; ++i) inv.push(255 - i);\n"
     "s.applyLookup(1, 1, 5, 5, inv, [], [9, 1.5, 'x', 300, null], [])",
     DRAW(uint8_t r[256], g[256], b[256], a[256];
          for (int i = 0; i < 256; ++i) r[i] = uint8_t(255 - i), g[i] = b[i] = a[i] = uint8_t(i); b[0] = 9;
          b[3] = uint8_t(300); s.ApplyLookup(1, 1, 5, 5, r, g, b, a))},
    {"s.flipHorizontally()", DRAW(s.FlipHorizontally())},
    {"s.flipVertically()", DRAW(s.FlipVertically())},
    // The reshaping methods return the object itself.
    {"if (s.rotate(1.2, true) !== s || s.width !== 13 || s.height !== 14) throw s.width + 'x' + s.height",
     DRAW(s.Rotate(1.2, true))},
    {"s.rotate(0.5, false)", DRAW(s.Rotate(0.5, false))},
    {"if (s.resize(5, 14).resize(0, 3) !== s || s.width !== 5) throw 'resize'", DRAW(s.Resize(5, 14))},
    {"if (s.rescale(20, 3).rescale(0, 4) !== s || s.height !== 3) throw 'rescale'", DRAW(s.Rescale(20, 3))},
    {"s = s.cloneSection(2, 3, 6, 4)", DRAW(s = s.CloneSection(2, 3, 6, 4))},
    {"s = s.cloneSection(12, 10, 0, 0)", DRAW(s = s.CloneSection(12, 10, 0, 0))},
    {"s.setBlendMode(SUBTRACT); var t = s; s = s.clone(); t.rectangle(0, 0, 12, 10, c1); s.rectangle(2, 2, 3, 3, c1)",
     DRAW(s.SetBlendMode(SUBTRACT); s.Rectangle(2, 2, 3, 3, kC1))},
    {"s.drawText(font, 1, 2, 'ab')", DRAW(font.DrawText(1, 2, "ab", PixelRGBA{255, 255, 255, 255}, &s))},
    {"font.setColorMask(c3); s.drawZoomedText(font, 1, 2, 1.5, 'ba')",
     DRAW(font.DrawZoomedText(1, 2, 1.5, "ba", kC3, &s))},
    {"font.setColorMask(c1); s.drawTextBox(font, 1, 2, 5, 1, 1, 'ab ab')",
     DRAW(font.DrawTextBox(1, 2, 5, 1, 1, "ab ab", kC1, &s))},
};

#undef DRAW

using SurfaceMethodsTest = ScriptTest;

// Works in two passes: one script runs all the cases and takes s before and after each call, then
// the native operation is applied to a copy of the before surface and compared with the after
// surface.
TEST_F(SurfaceMethodsTest, EachMethodDrawsAsTheNativeOperation) {
    const text_test::Bytes font_file = SmallFont();
    // Must be written before the script runs, because its prelude loads the font. The script names
    // it 'small.rfn' without the folder.
    folder_.Write("fonts/small.rfn", std::string(font_file.begin(), font_file.end()));
    // A second, native font from the same file. The script's colour mask does not reach it, so the
    // cases pass the mask as an argument.
    CFont font;
    ASSERT_TRUE(font.LoadCharacters(GetHostFileSystem(), "fonts/small.rfn"));

    // The colours come first, since kPrelude already uses c1 to c4. Each case is then wrapped in a
    // function of its own, which keeps s and helper variables such as inv and t local to it.
    std::string script = std::string(kColorPrelude) + kPrelude;
    for (const Case& test : kCases)
        script +=
            "(function() { var s = start(); TakeSurface(s); " + std::string(test.call) + ";\n TakeSurface(s); })();\n";
    // Also catches the cases that check themselves: they throw when a reshaping method does not
    // return s or leaves the wrong size, and the thrown text then appears here.
    ASSERT_EQ(Run(script), "");
    // One entry for src and two for each case. It is asserted because the indices below rely on
    // it.
    ASSERT_EQ(Taken().size(), 1 + 2 * std::size(kCases));
    // References into Taken() stay valid here because no script runs during the loop, so nothing
    // is appended.
    const CSurface& src = Taken()[0];
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].call);
        // Case 0 has its surfaces at 1 and 2, case 3 at 7 and 8.
        const CSurface& before = Taken()[1 + 2 * i];
        const CSurface& after = Taken()[2 + 2 * i];
        // A copy, so that before stays untouched for the check that the case has an effect.
        CSurface expected = before.Clone();
        kCases[i].native(expected, src, font);
        // Guards against a case whose call has no effect, which would match even if the script
        // method did nothing.
        EXPECT_NE(before, expected) << "the case changes nothing";
        // Compares size and blend mode as well as pixels, and on failure tells where the first
        // difference is.
        EXPECT_EQ(Difference(expected, after), "");
    }
}

}  // namespace
}  // namespace graphics_script_test
