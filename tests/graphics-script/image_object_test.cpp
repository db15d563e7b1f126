// The image object on the real driver, and the font and window style methods
// that take or give colours and images.
#include "engine/devices/video.h"
#include "engine/graphics/window_style.h"
#include "engine/storage/default_file_system.h"
#include "tests/graphics-script/script_fixture.h"
#include "tests/text/text_fixtures.h"

namespace graphics_script_test {
namespace {

using ImageObjectTest = ScriptTest;

// A 6 × 5 half-transparent picture with a few distinct pixels; taken as
// Taken()[0] so that the test can make the same driver image.
const char* const kImagePrelude =
    "var s = CreateSurface(6, 5, CreateColor(255, 0, 0, 128)); s.setBlendMode(REPLACE);\n"
    "s.setPixel(0, 0, c2); s.setPixel(5, 4, c3); s.setPixel(2, 1, CreateColor(0, 0, 0, 0));\n"
    "TakeSurface(s); var img = s.createImage();\n";

// The driver calls in ImageCases take no arguments and capture nothing, so they reach the image
// through this global. It has to be set before they run, though not before the list is built.
DriverImage g_image = nullptr;

// Corners upper-left, upper-right, lower-right, lower-left: the image's own
// rotation and zoom corners (6 × 5 at x, y), or free ones.
struct Corners {
    // Index i of x and of y together make one corner; the two arrays go to the driver separately,
    // so both must keep the same corner order.
    int x[4];
    int y[4];
};
// The 6 and 5 repeat the size of the surface in kImagePrelude. If that size changes, they must
// change too, or the expected corners no longer fit the image the script draws.
Corners Rotated(int x, int y, double angle) {
    Corners c;
    RotationCorners(x, y, 6, 5, angle, c.x, c.y);
    return c;
}
Corners Zoomed(int x, int y, double factor) {
    Corners c;
    ZoomCorners(x, y, 6, 5, factor, c.x, c.y);
    return c;
}
// The same four points as in the transformBlit scripts below: (1, 1), (30, 3), (25, 20) and (2,
// 18). The uneven shape makes swapped corners show up in the comparison.
const Corners kFree = {{1, 30, 25, 2}, {1, 3, 20, 18}};

void Transform(const Corners& c, int mode) { g_video.TransformBlitImage(g_image, c.x, c.y, mode); }
void TransformMask(const Corners& c, int mode, PixelRGBA mask, int mask_mode) {
    g_video.TransformBlitImageMask(g_image, c.x, c.y, mode, mask, mask_mode);
}

// Pairs a script call with the direct driver call that must give the same screen. Where the script
// leaves modes out, the driver side spells out the defaults: BLEND for the blit and MULTIPLY for
// the mask. AVERAGE as a mask mode also ends up as MULTIPLY.
std::vector<ScreenCase> ImageCases() {
    return {
        {"img.blit(3, 4)", [] { g_video.BlitImage(g_image, 3, 4, BLEND); }},
        // Drivers take BLEND, ADD, SUBTRACT and MULTIPLY; the rest is BLEND.
        {"img.blit(3, 4, REPLACE)", [] { g_video.BlitImage(g_image, 3, 4, BLEND); }},
        {"img.blit(3, 4, INVERT)", [] { g_video.BlitImage(g_image, 3, 4, BLEND); }},
        {"img.blit(3, 4, ADD)", [] { g_video.BlitImage(g_image, 3, 4, ADD); }},
        {"img.blit(3, 4, MULTIPLY)", [] { g_video.BlitImage(g_image, 3, 4, MULTIPLY); }},
        // Masks combine by ADD, SUBTRACT or else MULTIPLY.
        {"img.blitMask(3, 4, c3)", [] { g_video.BlitImageMask(g_image, 3, 4, BLEND, kC3, MULTIPLY); }},
        {"img.blitMask(3, 4, c3, BLEND, AVERAGE)", [] { g_video.BlitImageMask(g_image, 3, 4, BLEND, kC3, MULTIPLY); }},
        {"img.blitMask(3, 4, c3, SUBTRACT, ADD)", [] { g_video.BlitImageMask(g_image, 3, 4, SUBTRACT, kC3, ADD); }},
        {"img.rotateBlit(20, 10, 0.6)", [] { Transform(Rotated(20, 10, 0.6), BLEND); }},
        {"img.rotateBlitMask(20, 10, 0.6, c3, ADD, SUBTRACT)",
         [] { TransformMask(Rotated(20, 10, 0.6), ADD, kC3, SUBTRACT); }},
        {"img.zoomBlit(5, 5, 2.5, 3)", [] { Transform(Zoomed(5, 5, 2.5), BLEND); }},
        {"img.zoomBlitMask(5, 5, 2.5, c3)", [] { TransformMask(Zoomed(5, 5, 2.5), BLEND, kC3, MULTIPLY); }},
        {"img.transformBlit(1, 1, 30, 3, 25, 20, 2, 18, SUBTRACT)", [] { Transform(kFree, SUBTRACT); }},
        {"img.transformBlitMask(1, 1, 30, 3, 25, 20, 2, 18, c3, MULTIPLY, AVERAGE)",
         [] { TransformMask(kFree, MULTIPLY, kC3, MULTIPLY); }},
    };
}

// The script has to run first, because it both draws its own side of the cases and hands over the
// surface from which the driver image is made.
TEST_F(ImageObjectTest, EachBlitDrawsAsTheDriverEntryWithNarrowedModes) {
    const std::vector<ScreenCase> cases = ImageCases();
    ASSERT_EQ(Run(std::string(kColorPrelude) + kImagePrelude + ScreenCasesScript(cases)), "");
    ASSERT_EQ(Taken().size(), 1u);
    // Built from the pixels the script took, not from a second description of the picture, so a
    // difference between the screens comes from the drawing and not from the source image.
    g_image = g_video.CreateImage(6, 5, Taken()[0].GetPixels());
    ASSERT_NE(g_image, nullptr);
    ExpectScreensMatch(cases);
    g_video.DestroyImage(g_image);
}

// The modes each blit hands the driver: (mode, mask mode or -1).
std::vector<std::pair<int, int>> g_modes;
// Stand in for the driver's blits and draw nothing. The -1 marks a blit without a mask; it cannot
// be confused with a mask mode, since the narrowed ones are ADD, SUBTRACT or MULTIPLY.
void RecordBlit(DriverImage, int, int, int mode) { g_modes.push_back({mode, -1}); }
void RecordBlitMask(DriverImage, int, int, int mode, PixelRGBA, int mask_mode) { g_modes.push_back({mode, mask_mode}); }

TEST_F(ImageObjectTest, EveryModeValueReachesTheDriverNarrowed) {
    // A full copy of the driver table, taken before two of its entries are replaced. The other
    // entries stay real, so the prelude can still create its image.
    const VideoDriverTable saved = g_video;
    g_video.BlitImage = RecordBlit;
    g_video.BlitImageMask = RecordBlitMask;
    g_modes.clear();
    const std::string result =
        Run(std::string(kColorPrelude) + kImagePrelude +
            "for (var m = -1; m <= 9; ++m) { img.blit(0, 0, m); img.blitMask(0, 0, c3, m, m); }\n");
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would then draw through the recorders.
    g_video = saved;
    ASSERT_EQ(result, "");
    std::vector<std::pair<int, int>> expected;
    // Follows the script's loop: eleven values from -1 to 9, with a plain and then a masked blit,
    // give 22 entries. For -1 they are {BLEND, -1} and {BLEND, MULTIPLY}. The fallback differs, as
    // an unknown blit mode becomes BLEND but an unknown mask mode becomes MULTIPLY.
    for (int m = -1; m <= 9; ++m) {
        const int mode = m == ADD || m == SUBTRACT || m == MULTIPLY ? m : BLEND;
        expected.push_back({mode, -1});
        expected.push_back({mode, m == ADD || m == SUBTRACT ? m : MULTIPLY});
    }
    EXPECT_EQ(g_modes, expected);
}

// Writing to width has no effect, so it still reads 6, and clone() gives null.
TEST_F(ImageObjectTest, ImagesCarryTheirSizeAndGiveTheirPixelsBack) {
    ASSERT_EQ(Run(std::string(kColorPrelude) + kImagePrelude +
                  "img.width = 1;\n"
                  "Report(img.width + 'x' + img.height + ' ' + img.clone());\n"
                  "var back = img.createSurface(); back.setBlendMode(REPLACE); TakeSurface(back);\n"),
              "");
    EXPECT_EQ(Reported(), "6x5 null\n");
    // The prelude takes the source surface first and the script takes the one made from the image
    // second. Comparing them covers partly and fully transparent pixels as well.
    ASSERT_EQ(Taken().size(), 2u);
    EXPECT_EQ(Difference(Taken()[0], Taken()[1]), "");
}

// Masks are kept with their alpha, but a cloned font starts again with a white one. The font's
// mask is set before character 1 is fetched, and that image still comes back white, so fetching
// does not apply the mask.
TEST_F(ImageObjectTest, FontsAndWindowStylesTakeMasksAndCharacterImages) {
    std::vector<text_test::RfnCharacter> characters(4);
    // Two wide and three high, with one byte for a pixel, hence 6 bytes. The other three
    // characters stay empty until the script replaces two of them.
    characters[1] = {2, 3, text_test::Bytes(6, 255)};
    const text_test::Bytes font = text_test::RfnFile(1, characters);
    folder_.Write("fonts/f.rfn", std::string(font.begin(), font.end()));
    CWindowStyle style;
    for (int b = 0; b < 9; ++b) style.GetBitmap(b) = text_test::Filled(2, 2, kC2);
    // The folder must exist before Save writes the style into it, and the script loads the style
    // from there by its bare name.
    std::filesystem::create_directories(folder_.path() + "/windowstyles");
    ASSERT_TRUE(style.Save(GetHostFileSystem(), "windowstyles/w.rws"));

    ASSERT_EQ(Run(std::string(kColorPrelude) +
                  "var f = LoadFont('f.rfn'), w = LoadWindowStyle('w.rws');\n"
                  "Report(f.getColorMask().toJSON() + ' ' + w.getColorMask().toJSON());\n"
                  "f.setColorMask(c1); w.setColorMask(c3);\n"
                  "Report(f.getColorMask().toJSON() + ' ' + w.getColorMask().toJSON() + ' ' +"
                  "       f.clone().getColorMask().toJSON());\n"
                  "var a = f.getCharacterImage(1); TakeSurface(a.createSurface());\n"
                  "f.setCharacterImage(2, CreateSurface(3, 7, c2).createImage());\n"
                  "f.setCharacterImage(3, CreateSurface(1, 1, c2).createImage());\n"
                  "Report(a.width + 'x' + a.height + ' ' + f.getHeight() + ' ' + f.getStringWidth('\\x02\\x03'));\n"
                  "var ch = f.getCharacterImage(2).createSurface(); TakeSurface(ch);\n"),
              "");
    // The last line follows from the replaced characters: the 3 by 7 image raises the font height
    // to 7, and the string of characters 2 and 3 is 3 + 1 = 4 wide.
    EXPECT_EQ(Reported(),
              "CreateColor(255,255,255) CreateColor(255,255,255)\n"
              "CreateColor(200,100,50,180) CreateColor(90,30,250,60) CreateColor(255,255,255)\n"
              "2x3 7 4\n");
    ASSERT_EQ(Taken().size(), 2u);
    // Both pixel checks look at the bottom right corner, (1, 2) of the 2 by 3 character and (2, 6)
    // of the 3 by 7 one, so a wrong row length or a cut-off image would show.
    EXPECT_EQ(Taken()[0].GetPixel(1, 2), (PixelRGBA{255, 255, 255, 255}));
    EXPECT_EQ(Taken()[1].GetWidth(), 3);
    EXPECT_EQ(Taken()[1].GetPixel(2, 6), kC2);
}

TEST_F(ImageObjectTest, BadArgumentsAreReported) {
    // Just characters 0 and 1 exist, which puts both 500 and -1 in the cases below out of range.
    std::vector<text_test::RfnCharacter> characters(2);
    const text_test::Bytes font = text_test::RfnFile(1, characters);
    folder_.Write("fonts/f.rfn", std::string(font.begin(), font.end()));
    // The tested call comes after these setup lines, and the 6 passed to Error below is its line
    // in the joined script. Adding or removing a line in the setup or its preludes changes that
    // number.
    const std::string setup = std::string(kColorPrelude) + kImagePrelude + "var f = LoadFont('f.rfn');\n";
    const struct {
        const char* script;
        std::string error;
    } cases[] = {
        {"img.blit(0)", "vqImageBlit called with less than 2 parameters"},
        {"img.transformBlitMask(0, 0, 0, 0, 0, 0, 0, 0)",
         "vqImageTransformBlitMask called with less than 9 parameters"},
        {"img.blitMask(0, 0, 5)", "vqImageBlitMask - Argument 2, invalid Color...\n\"5\""},
        {"img.rotateBlit(0, 0, 'a')", "vqImageRotateBlit - Argument 2, invalid double...\n\"a\""},
        {"img.blit.call(s, 0, 0)", "vqImageBlit called on invalid object"},
        {"LoadImage('none.png')", "Could not load image 'none.png'"},
        {"LoadImage('/x.png')", "Invalid filename: '/x.png'"},
        {"f.setColorMask(img)", "vqFontSetColorMask - Argument 0, invalid Color...\n\"[object Object]\""},
        {"f.setCharacterImage(0, s)", "vqFontSetCharacterImage - Argument 1, invalid Image...\n\"[object Object]\""},
        {"f.getCharacterImage(500)", "font.getCharacter() failed"},
        {"f.setCharacterImage(-1, img)", "font.setCharacter() failed"},
    };
    // The setup runs again for each case, so an image or font left by one failing script cannot
    // affect the next.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.script);
        EXPECT_EQ(Run(setup + test.script), Error(test.error, 6));
    }
}

}  // namespace
}  // namespace graphics_script_test
