// The surface object: creation, its properties and results, its own checks
// and messages, and files.
#include "tests/graphics-script/script_fixture.h"

namespace graphics_script_test {
namespace {

using SurfaceObjectTest = ScriptTest;

// Creation stores alpha 40 as given although the surface is in BLEND, where drawing would leave
// 255. The opaque rectangle then replaces (0, 0) alone, so getPixel(1, 1) still gives the creation
// colour. Assigning to s.width is ignored without an error, and 0 by 0 is a valid size.
TEST_F(SurfaceObjectTest, CreatedSurfacesHoldTheColourVerbatimAndThenBlend) {
    ASSERT_EQ(Run("var s = CreateSurface(2, 2, CreateColor(10, 20, 30, 40));\n"
                  "TakeSurface(s); s.rectangle(0, 0, 1, 1, CreateColor(250, 0, 0, 255)); TakeSurface(s);\n"
                  "s.width = 9;\n"
                  "var empty = CreateSurface(0, 0, CreateColor(0, 0, 0));\n"
                  "Report([s.width, s.height, empty.width, empty.height, s.getPixel(1, 1).toJSON()].join(' '));\n"),
              "");
    EXPECT_EQ(Reported(), "2 2 0 0 CreateColor(10,20,30,40)\n");
    ASSERT_EQ(Taken().size(), 2u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Taken()[0].GetPixels()[i], (PixelRGBA{10, 20, 30, 40}));
    EXPECT_EQ(Taken()[0].GetBlendMode(), BLEND);
    EXPECT_EQ(Taken()[1].GetPixel(0, 0), (PixelRGBA{250, 0, 0, 255}));
}

// Surfaces and images are small objects holding large pixels: garbage ones
// make the collector run by their pixels alone, also when a surface grew
// after it was made.
TEST_F(SurfaceObjectTest, GarbagePixelsMakeTheCollectorRun) {
    // Each expression leaves behind 1024 by 1024 pixels of 4 bytes, 4 MiB, so the 64 rounds below
    // drop 256 MiB held by few objects. The resize and rescale forms start from a single pixel, so
    // they pass only if the growth is counted too.
    const char* const kMakers[] = {
        "CreateSurface(1024, 1024, black)",
        "CreateSurface(1, 1, black).resize(1024, 1024)",
        "CreateSurface(1, 1, black).rescale(1024, 1024)",
        "big.createImage()",
    };
    for (const char* maker : kMakers) {
        SCOPED_TRACE(maker);
        // The count is taken after big exists, so that making it cannot satisfy the check. The
        // throw turns a missing collection into error text, which Run() returns.
        EXPECT_EQ(Run(std::string("var black = CreateColor(0, 0, 0), big = CreateSurface(1024, 1024, black);\n"
                                  "var before = MajorCollections();\n"
                                  "for (var i = 0; i < 64; ++i) ") +
                      maker +
                      ";\n"
                      "if (MajorCollections() == before) throw 'no collection';\n"),
                  "");
    }
}

TEST_F(SurfaceObjectTest, FindColorReportsTheLaterMatchAsAReadOnlyPoint) {
    // Row by row on a width of 5, (3, 1) is pixel 8 and (1, 2) is pixel 11, so the later match is
    // (1, 2); going column by column would end on (3, 1). REPLACE is needed to store alpha 4,
    // since BLEND would write 255 and c would not be found. The last search has alpha 255 and
    // gives null, so alpha takes part in the match.
    ASSERT_EQ(Run("var c = CreateColor(1, 2, 3, 4), s = CreateSurface(5, 4, CreateColor(0, 0, 0, 0));\n"
                  "s.setBlendMode(REPLACE); s.setPixel(3, 1, c); s.setPixel(1, 2, c);\n"
                  "var p = s.findColor(c); p.x = 99;\n"
                  "Report(p.x + ',' + p.y + ' ' + Object.keys(p).join() + ' ' + s.findColor(CreateColor(1, 2, 3)));\n"),
              "");
    EXPECT_EQ(Reported(), "1,2 x,y null\n");
}

TEST_F(SurfaceObjectTest, SavedSurfacesLoadBackAsSurfacesAndImages) {
    std::filesystem::create_directories(folder_.path() + "/images");
    // REPLACE stores a pixel with alpha 0 and a colour other than black, so the round trip also
    // checks that colour under full transparency is kept. The .txt name makes save() return false
    // instead of throwing.
    ASSERT_EQ(Run("var s = CreateSurface(3, 2, CreateColor(9, 8, 7, 200));\n"
                  "s.setBlendMode(REPLACE); s.setPixel(2, 1, CreateColor(200, 100, 0, 0)); TakeSurface(s);\n"
                  "Report(s.save('round.png') + ' ' + s.save('round.txt'));\n"
                  "var back = LoadSurface('round.png'); TakeSurface(back);\n"
                  "var image = LoadImage('round.png');\n"
                  "Report(image.width + 'x' + image.height);\n"),
              "");
    EXPECT_EQ(Reported(), "true false\n3x2\n");
    ASSERT_EQ(Taken().size(), 2u);
    // A loaded surface starts in BLEND although REPLACE was set when saving, and Difference()
    // compares modes, so the expected copy is switched first.
    CSurface expected = Taken()[0].Clone();
    expected.SetBlendMode(BLEND);
    EXPECT_EQ(Difference(expected, Taken()[1]), "");
}

TEST_F(SurfaceObjectTest, BadArgumentsAndBadCoordinatesAreReported) {
    const std::string setup = "var c = CreateColor(1, 2, 3), s = CreateSurface(4, 3, c); ";
    // Messages number arguments from 0. Sections must fit entirely: cloneSection(1, 1, 4, 1) fails
    // as 1 + 4 exceeds 4, and applyLookup(0, 1, 1, 3) as 1 + 3 exceeds 3. 70000 by 70000 is 4.9
    // billion pixels, more than 32 bits can count. GrabSurface(100, 0, 5, 5) reports the width
    // after cutting it at the right screen edge, 64 - 100 = -36.
    const struct {
        const char* script;
        std::string error;
    } cases[] = {
        {"CreateSurface(-1, 5, c)", "CreateSurface() failed\nSurfaces cannot have negative sizes...\n'-1 by 5'"},
        {"CreateSurface(5, 5)", "CreateSurface called with less than 3 parameters"},
        {"CreateSurface(70000, 70000, c)", "CreateSurface() failed!!"},
        {"CreateSurface(1, 1, 5)", "CreateSurface - Argument 2, invalid Color...\n\"5\""},
        {"s.getPixel(s.width, 0)", "Invalid coordinates in surface.getPixel() call\n x: 4 y: 0 w: 4 h: 3"},
        {"s.setPixel(0, -1, c)", "Invalid coordinates in surface.setPixel() call\n x: 0 y: -1 w: 4 h: 3"},
        {"s.floodFill(4, 0, c)", "floodFill: point outside surface"},
        {"s.pointSeries([], c)", "pointSeries() failed: Not enough points in array"},
        {"s.pointSeries({x: 1, y: 1}, c)", "vqSurfacePointSeries - Argument 0, invalid Array...\n\"[object Object]\""},
        {"s.lineSeries([{x: 1, y: 1}], c)", "lineSeries() failed: Not enough points in array"},
        {"s.lineSeries([{x: 0, y: 0}, 5], c)", "lineSeries() failed: Invalid object at array index 1"},
        {"s.polygon([{x: 0, y: 0}, {x: 1, y: 1}], c)", "Polygon() failed: Not enough points in array"},
        {"s.polygon([{x: 0, y: 0}, {x: 1}, {x: 2, y: 2}], c)", "Polygon() failed: Invalid object at array index 1"},
        {"s.resize(-1, -2)", "surface_object.resize() failed\nSurfaces cannot have negative sizes...\n'-1 by -2'"},
        {"s.rescale(3, -1)", "surface_object.rescale() failed\nSurfaces cannot have negative sizes...\n'3 by -1'"},
        {"s.resize(70000, 70000)", "surface_object.resize() failed\nOut of memory...\n'70000 by 70000'"},
        {"s.cloneSection(5, 0, 0, 0)", "surface_object.cloneSection(5, 0, 0, 0) failed\nInvalid x, y..."},
        {"s.cloneSection(1, 1, 4, 1)", "surface_object.cloneSection(1, 1, 4, 1) failed\nInvalid w, h...\n"},
        {"s.cloneSection(0, 0, -1, 1)", "surface_object.cloneSection(0, 0, -1, 1) failed\nInvalid w, h...\n"},
        {"s.applyLookup(-1, 0, 1, 1, [], [], [], [])", "Invalid x: -1"},
        {"s.applyLookup(0, -2, 1, 1, [], [], [], [])", "Invalid y: -2"},
        {"s.applyLookup(1, 0, 4, 1, [], [], [], [])", "Invalid width: 4"},
        {"s.applyLookup(0, 1, 1, 3, [], [], [], [])", "Invalid height: 3"},
        {"s.applyLookup(0, 0, 1, 1, [], [], null, [])",
         "vqSurfaceApplyLookup - Argument 6, invalid Array...\n\"null\""},
        {"s.save('/x.png')", "Invalid path: '/x.png'"},
        {"s.blitSurface(c, 0, 0)", "vqSurfaceBlitSurface - Argument 0, invalid Surface...\n\"[object Object]\""},
        {"s.applyColorFX(0, 0, 1, 1, c)",
         "vqSurfaceApplyColorFX - Argument 4, invalid ColorMatrix...\n\"[object Object]\""},
        {"s.blitMaskSurface(s, 0, 0)", "vqSurfaceBlitMaskSurface called with less than 4 parameters"},
        {"s.rectangle(0, 0, 1, 1)", "vqSurfaceRectangle called with less than 5 parameters"},
        {"s.getPixel.call(c, 0, 0)", "vqSurfaceGetPixel called on invalid object"},
        {"s.drawText(c, 0, 0, 'a')", "vqSurfaceDrawText - Argument 0, invalid Font...\n\"[object Object]\""},
        {"s.rotate('1', true)", "vqSurfaceRotate - Argument 0, invalid double...\n\"1\""},
        {"LoadSurface('none.png')", "Could not load surface 'none.png'"},
        {"LoadSurface('/etc/passwd')", "Invalid filename: '/etc/passwd'"},
        {"GrabSurface(0, 0, 0, 5)", "Invalid width or height: (0, 5)\n"},
        {"GrabSurface(100, 0, 5, 5)", "Invalid width or height: (-36, 5)\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        // Each case runs on a new host with c and s made afresh, so none sees what an earlier
        // script did to them.
        EXPECT_EQ(Run(setup + test.script), Error(test.error));
    }
}

}  // namespace
}  // namespace graphics_script_test
