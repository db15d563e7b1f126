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

using Native = std::function<CSurface(CSurface s, const CSurface& src, const CFont& font)>;

struct Case {
    const char* call;  // script text acting on surface s (may assign s)
    Native native;
};

// The font's "a" is a 2 × 3 block of opaque white, "b" of half-transparent red.
text_test::Bytes SmallFont() {
    std::vector<text_test::RfnCharacter> characters(128);
    characters['a'] = {2, 3, text_test::Bytes(24, 255)};
    text_test::Bytes red;
    for (int i = 0; i < 6; ++i) red.insert(red.end(), {255, 0, 0, 128});
    characters['b'] = {2, 3, red};
    return text_test::RfnFile(2, characters);
}

const DriverPoint kSquare[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const DriverPoint kThree[] = {{0, 0}, {8, 3}, {2, 9}};
const ColorMatrix kM1 = {10, 200, -40, 30, -20, 60, 255, 0, 5, 0, -100, 300};
const ColorMatrix kM2 = {0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256};
const ColorMatrix kM3 = {-30, 0, 128, 128, 40, 300, 0, 0, 0, 90, 90, 90};
const ColorMatrix kM4 = {255, 0, 0, 0, 0, 0, 0, 512, 8, 256, 256, -256};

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

const Case kCases[] = {
    {"s.setPixel(3, 4, c1)", [](CSurface s, const CSurface&, const CFont&) { s.SetPixel(3, 4, kC1); return s; }},
    {"s.line(-2, 1, 14, 8, c1)", [](CSurface s, const CSurface&, const CFont&) { s.Line(-2, 1, 14, 8, kC1); return s; }},
    {"s.gradientLine(1, 1, 10, 6, c1, c2)",
     [](CSurface s, const CSurface&, const CFont&) { s.GradientLine(1, 1, 10, 6, kC1, kC2); return s; }},
    {"s.pointSeries([{x: 1, y: 1}, {x: 5, y: 2, z: 0}], c3)",
     [](CSurface s, const CSurface&, const CFont&) {
         const DriverPoint p[] = {{1, 1}, {5, 2}};
         s.PointSeries(p, 2, kC3);
         return s;
     }},
    // Three points drawn as separate segments: the odd last one is dropped.
    {"s.lineSeries(three, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.LineSeries(kThree, 2, kC1, LINE_MULTIPLE); return s; }},
    {"s.lineSeries(three, c1, LINE_STRIP)",
     [](CSurface s, const CSurface&, const CFont&) { s.LineSeries(kThree, 3, kC1, LINE_STRIP); return s; }},
    {"s.lineSeries(three, c1, 7)",
     [](CSurface s, const CSurface&, const CFont&) { s.LineSeries(kThree, 3, kC1, LINE_LOOP); return s; }},
    {"s.lineSeries([{x: 0, y: 0}, {x: 8, y: 3}], c1, LINE_LOOP)",
     [](CSurface s, const CSurface&, const CFont&) { s.LineSeries(kThree, 2, kC1, LINE_MULTIPLE); return s; }},
    {"s.bezierCurve(c1, 0.1, 0, 0, 11, 0, 11, 9)",
     [](CSurface s, const CSurface&, const CFont&) {
         const int x[4] = {0, 11, 11, 0}, y[4] = {0, 0, 9, 0};
         s.BezierCurve(x, y, 0.1, kC1, false);
         return s;
     }},
    {"s.bezierCurve(c1, 0.05, 0, 0, 11, 9, 11, 0, 0, 9)",
     [](CSurface s, const CSurface&, const CFont&) {
         const int x[4] = {0, 11, 11, 0}, y[4] = {0, 9, 0, 9};
         s.BezierCurve(x, y, 0.05, kC1, true);
         return s;
     }},
    {"s.outlinedRectangle(1, 1, 8, 7, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.OutlinedRectangle(1, 1, 8, 7, kC1, 1); return s; }},
    {"s.outlinedRectangle(1, 1, 8, 7, c1, 2)",
     [](CSurface s, const CSurface&, const CFont&) { s.OutlinedRectangle(1, 1, 8, 7, kC1, 2); return s; }},
    {"s.rectangle(2, 2, 5, 4, c3)", [](CSurface s, const CSurface&, const CFont&) { s.Rectangle(2, 2, 5, 4, kC3); return s; }},
    {"s.gradientRectangle(0, 0, 12, 10, c1, c2, c3, c4)",
     [](CSurface s, const CSurface&, const CFont&) {
         const PixelRGBA c[4] = {kC1, kC2, kC3, kC4};
         s.GradientRectangle(0, 0, 12, 10, c);
         return s;
     }},
    {"s.triangle(1, 1, 10, 3, 4, 9, c1)",
     [](CSurface s, const CSurface&, const CFont&) {
         const int x[3] = {1, 10, 4}, y[3] = {1, 3, 9};
         s.Triangle(x, y, kC1);
         return s;
     }},
    {"s.gradientTriangle(1, 1, 10, 3, 4, 9, c1, c2, c3)",
     [](CSurface s, const CSurface&, const CFont&) {
         const int x[3] = {1, 10, 4}, y[3] = {1, 3, 9};
         const PixelRGBA c[3] = {kC1, kC2, kC3};
         s.GradientTriangle(x, y, c);
         return s;
     }},
    {"s.polygon(square, c1)", [](CSurface s, const CSurface&, const CFont&) { s.Polygon(kSquare, 4, kC1, false); return s; }},
    {"s.polygon(square, c1, 1)", [](CSurface s, const CSurface&, const CFont&) { s.Polygon(kSquare, 4, kC1, true); return s; }},
    {"s.polygon(square, c1, 2)", [](CSurface s, const CSurface&, const CFont&) { s.Polygon(kSquare, 4, kC1, false); return s; }},
    {"s.outlinedEllipse(6, 5, 4, 3, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.OutlinedEllipse(6, 5, 4, 3, kC1); return s; }},
    {"s.filledEllipse(6, 5, 4, 3, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.FilledEllipse(6, 5, 4, 3, kC1); return s; }},
    {"s.outlinedCircle(6, 5, 4, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.OutlinedCircle(6, 5, 4, kC1, false); return s; }},
    {"s.outlinedCircle(6, 5, 4, c1, 1)",
     [](CSurface s, const CSurface&, const CFont&) { s.OutlinedCircle(6, 5, 4, kC1, true); return s; }},
    {"s.filledCircle(6, 5, 4, c1, 5)",
     [](CSurface s, const CSurface&, const CFont&) { s.FilledCircle(6, 5, 4, kC1, true); return s; }},
    {"s.gradientCircle(6, 5, 5, c1, c2, 1)",
     [](CSurface s, const CSurface&, const CFont&) { s.GradientCircle(6, 5, 5, kC1, kC2, true); return s; }},
    {"s.setAlpha(7)", [](CSurface s, const CSurface&, const CFont&) { s.SetAlpha(7, true); return s; }},
    {"s.setPixel(1, 1, CreateColor(0, 0, 0, 0)); s.setBlendMode(REPLACE); s.setPixel(2, 2, CreateColor(9, 9, 9, 0));"
     " s.setAlpha(300, false)",
     [](CSurface s, const CSurface&, const CFont&) {
         s.SetPixel(1, 1, PixelRGBA{0, 0, 0, 0});
         s.SetBlendMode(REPLACE);
         s.SetPixel(2, 2, PixelRGBA{9, 9, 9, 0});
         s.SetAlpha(300, false);
         return s;
     }},
    {"s.replaceColor(CreateColor(20, 40, 60, 200), c3)",
     [](CSurface s, const CSurface&, const CFont&) { s.ReplaceColor(PixelRGBA{20, 40, 60, 200}, kC3); return s; }},
    {"s.floodFill(0, 0, c1)", [](CSurface s, const CSurface&, const CFont&) { s.FloodFill(0, 0, kC1); return s; }},
    {"s.setBlendMode(ADD); s.rectangle(0, 0, 5, 5, c1)",
     [](CSurface s, const CSurface&, const CFont&) {
         s.SetBlendMode(ADD);
         s.Rectangle(0, 0, 5, 5, kC1);
         return s;
     }},
    {"s.setBlendMode(9); s.setBlendMode(-1); s.rectangle(0, 0, 5, 5, c1)",
     [](CSurface s, const CSurface&, const CFont&) { s.Rectangle(0, 0, 5, 5, kC1); return s; }},
    {"s.blitSurface(src, -1, 2)", [](CSurface s, const CSurface& src, const CFont&) { s.BlitSurface(src, -1, 2); return s; }},
    {"s.blitSurface(s, 2, 1)",
     [](CSurface s, const CSurface&, const CFont&) {
         const CSurface copy = s.Clone();
         s.BlitSurface(copy, 2, 1);
         return s;
     }},
    {"s.blitMaskSurface(src, 3, 3, c3)",
     [](CSurface s, const CSurface& src, const CFont&) { s.BlitMaskSurface(src, 3, 3, kC3, MULTIPLY); return s; }},
    {"s.blitMaskSurface(src, 3, 3, c3, 12)",
     [](CSurface s, const CSurface& src, const CFont&) { s.BlitMaskSurface(src, 3, 3, kC3, MULTIPLY); return s; }},
    {"s.setBlendMode(REPLACE); s.blitMaskSurface(src, 3, 3, c3, ADD)",
     [](CSurface s, const CSurface& src, const CFont&) {
         s.SetBlendMode(REPLACE);
         s.BlitMaskSurface(src, 3, 3, kC3, ADD);
         return s;
     }},
    {"s.rotateBlitSurface(src, 2, 2, 0.7)",
     [](CSurface s, const CSurface& src, const CFont&) { s.RotateBlitSurface(src, 2, 2, 0.7); return s; }},
    {"s.rotateBlitMaskSurface(src, 2, 2, 0.7, c3)",
     [](CSurface s, const CSurface& src, const CFont&) { s.RotateBlitMaskSurface(src, 2, 2, 0.7, kC3, MULTIPLY); return s; }},
    {"s.zoomBlitSurface(src, 1, 1, 2.5)",
     [](CSurface s, const CSurface& src, const CFont&) { s.ZoomBlitSurface(src, 1, 1, 2.5); return s; }},
    {"s.zoomBlitMaskSurface(src, 1, 1, 2.5, c3, SUBTRACT)",
     [](CSurface s, const CSurface& src, const CFont&) { s.ZoomBlitMaskSurface(src, 1, 1, 2.5, kC3, SUBTRACT); return s; }},
    {"s.transformBlitSurface(src, 1, 1, 10, 2, 9, 8, 0, 7)",
     [](CSurface s, const CSurface& src, const CFont&) {
         const int x[4] = {1, 10, 9, 0}, y[4] = {1, 2, 8, 7};
         s.TransformBlitSurface(src, x, y);
         return s;
     }},
    {"s.transformBlitMaskSurface(src, 1, 1, 10, 2, 9, 8, 0, 7, c3, AVERAGE)",
     [](CSurface s, const CSurface& src, const CFont&) {
         const int x[4] = {1, 10, 9, 0}, y[4] = {1, 2, 8, 7};
         s.TransformBlitMaskSurface(src, x, y, kC3, AVERAGE);
         return s;
     }},
    {"s.applyColorFX(-1, 2, 8, 5, m1)",
     [](CSurface s, const CSurface&, const CFont&) { s.ApplyColorFX(-1, 2, 8, 5, kM1); return s; }},
    {"s.applyColorFX4(1, 1, 9, 7, m1, m2, m3, m4)",
     [](CSurface s, const CSurface&, const CFont&) { s.ApplyColorFX4(1, 1, 9, 7, kM1, kM2, kM3, kM4); return s; }},
    // Entries that are not integers keep the identity; the arrays map to
    // red, green, blue and alpha in that order.
    {"var inv = []; for (var i = 0; i < 300; ++i) inv.push(255 - i);\n"
     "s.applyLookup(1, 1, 5, 5, inv, [], [9, 1.5, 'x', 300, null], [])",
     [](CSurface s, const CSurface&, const CFont&) {
         uint8_t r[256], g[256], b[256], a[256];
         for (int i = 0; i < 256; ++i) r[i] = uint8_t(255 - i), g[i] = b[i] = a[i] = uint8_t(i);
         b[0] = 9;
         b[3] = uint8_t(300);
         s.ApplyLookup(1, 1, 5, 5, r, g, b, a);
         return s;
     }},
    {"s.flipHorizontally()", [](CSurface s, const CSurface&, const CFont&) { s.FlipHorizontally(); return s; }},
    {"s.flipVertically()", [](CSurface s, const CSurface&, const CFont&) { s.FlipVertically(); return s; }},
    // The reshaping methods return the object itself.
    {"if (s.rotate(1.2, true) !== s || s.width !== 13 || s.height !== 14) throw s.width + 'x' + s.height",
     [](CSurface s, const CSurface&, const CFont&) { s.Rotate(1.2, true); return s; }},
    {"s.rotate(0.5, false)", [](CSurface s, const CSurface&, const CFont&) { s.Rotate(0.5, false); return s; }},
    {"if (s.resize(5, 14).resize(0, 3) !== s || s.width !== 5) throw 'resize'",
     [](CSurface s, const CSurface&, const CFont&) { s.Resize(5, 14); return s; }},
    {"if (s.rescale(20, 3).rescale(0, 4) !== s || s.height !== 3) throw 'rescale'",
     [](CSurface s, const CSurface&, const CFont&) { s.Rescale(20, 3); return s; }},
    {"s = s.cloneSection(2, 3, 6, 4)",
     [](CSurface s, const CSurface&, const CFont&) { return s.CloneSection(2, 3, 6, 4); }},
    {"s = s.cloneSection(12, 10, 0, 0)",
     [](CSurface s, const CSurface&, const CFont&) { return s.CloneSection(12, 10, 0, 0); }},
    {"s.setBlendMode(SUBTRACT); var t = s; s = s.clone(); t.rectangle(0, 0, 12, 10, c1); s.rectangle(2, 2, 3, 3, c1)",
     [](CSurface s, const CSurface&, const CFont&) {
         s.SetBlendMode(SUBTRACT);
         s.Rectangle(2, 2, 3, 3, kC1);
         return s;
     }},
    {"s.drawText(font, 1, 2, 'ab')",
     [](CSurface s, const CSurface&, const CFont& font) { font.DrawText(1, 2, "ab", PixelRGBA{255, 255, 255, 255}, &s); return s; }},
    {"font.setColorMask(c3); s.drawZoomedText(font, 1, 2, 1.5, 'ba')",
     [](CSurface s, const CSurface&, const CFont& font) { font.DrawZoomedText(1, 2, 1.5, "ba", kC3, &s); return s; }},
    {"font.setColorMask(c1); s.drawTextBox(font, 1, 2, 5, 1, 1, 'ab ab')",
     [](CSurface s, const CSurface&, const CFont& font) { font.DrawTextBox(1, 2, 5, 1, 1, "ab ab", kC1, &s); return s; }},
};

using SurfaceMethodsTest = ScriptTest;

TEST_F(SurfaceMethodsTest, EachMethodDrawsAsTheNativeOperation) {
    const text_test::Bytes font_file = SmallFont();
    folder_.Write("fonts/small.rfn", std::string(font_file.begin(), font_file.end()));
    CFont font;
    ASSERT_TRUE(font.LoadCharacters(GetHostFileSystem(), "fonts/small.rfn"));

    std::string script = std::string(kColorPrelude) + kPrelude;
    for (const Case& test : kCases)
        script += "(function() { var s = start(); TakeSurface(s); " + std::string(test.call) +
                  ";\n TakeSurface(s); })();\n";
    ASSERT_EQ(Run(script), "");
    ASSERT_EQ(Taken().size(), 1 + 2 * std::size(kCases));
    const CSurface& src = Taken()[0];
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].call);
        const CSurface& before = Taken()[1 + 2 * i];
        const CSurface& after = Taken()[2 + 2 * i];
        const CSurface expected = kCases[i].native(before.Clone(), src, font);
        EXPECT_NE(before, expected) << "the case changes nothing";
        EXPECT_EQ(Difference(expected, after), "");
    }
}

}  // namespace
}  // namespace graphics_script_test
