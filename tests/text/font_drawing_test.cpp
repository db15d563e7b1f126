// Text on real pixels: the screen through the talvek_gl driver, and surfaces.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"
#include "engine/services/resource_hooks.h"
#include "tests/text/text_fixtures.h"
#include "tests/video/driver_test.h"

namespace {

using namespace talvek_test;
using text_test::Characters;
using text_test::Filled;

// "A" is a 2 × 2 white block, "B" a 1 × 3 white bar; characters stop at 100.
class FontDrawingTest : public DriverTest {
protected:
    // The driver must be up first, because Initialize makes the character images through it. The
    // table holds codes 0 to 99, so the byte 0xC8 (200) has no character. 'B' is the tallest and
    // makes the font height 3.
    void SetUp() override {
        DriverTest::SetUp();
        font_.SetCharacters(Characters(100, {{'A', Filled(2, 2, kWhite)}, {'B', Filled(1, 3, kWhite)}}));
        ASSERT_TRUE(font_.Initialize());
    }
    CFont font_;
};

// 'A' fills columns 3 and 4 and 'B' column 5; the byte 200 is skipped without an advance, so the
// second 'A' starts at column 6. The literal is split because "\xC8A" would read as one longer hex
// escape.
TEST_F(FontDrawingTest, DrawsCharactersSideBySideUnderTheMask) {
    font_.DrawText(3, 4, "AB\xC8" "A", kWhite, nullptr);
    EXPECT_EQ(LitPixels(), ArtPixels(3, 4, {"#####", "#####", "..#.."})) << DescribeSet(LitPixels());
    EXPECT_EQ(Pack(ScreenPixel(3, 4)), Pack(kWhite));

    ResetTestScreen();
    font_.DrawText(0, 0, "A", PixelRGBA{255, 0, 0, 255}, nullptr);
    EXPECT_EQ(Pack(ScreenPixel(1, 1)), Pack(kRed)) << Describe(ScreenPixel(1, 1));
}

TEST_F(FontDrawingTest, ZoomedTextScalesEachCharacterAndItsAdvance) {
    // At zoom 2 'A' becomes 4 × 4 and 'B' 2 × 6. The advance doubles too, so 'B' starts at column
    // 1 + 4 = 5.
    font_.DrawZoomedText(1, 2, 2.0, "AB", kWhite, nullptr);
    EXPECT_EQ(LitPixels(), ArtPixels(1, 2, {"######", "######", "######", "######", "....##", "....##"}))
        << DescribeSet(LitPixels());
}

TEST_F(FontDrawingTest, TextBoxClipsToTheBoxWithinTheClipAndRestoresIt) {
    GetVideoDriver().SetClippingRectangle(0, 0, 10, 40);
    // Lines of four characters, three rows apart (the font height), from
    // row 2; the box ends above row 7 and the clip left of column 10.
    font_.DrawTextBox(6, 2, 8, 5, 0, "AAAAAAAAAAAA", kWhite, nullptr);
    // Lines start at rows 2, 5 and 8. 'A' is two rows high, which leaves row 4 dark, and the third
    // line falls below the box. The box spans columns 6 to 13, of which the clip keeps 6 to 9.
    PixelSet expected;
    for (int x = 6; x < 10; ++x) {
        for (int y : {2, 3, 5, 6}) expected.insert({x, y});
    }
    EXPECT_EQ(LitPixels(), expected) << DescribeSet(LitPixels());
    int x, y, w, h;
    GetVideoDriver().GetClippingRectangle(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 10, 40}));

    // The offset moves the lines within the box.
    ResetTestScreen();
    // 'B' would cover rows 2 to 4, but the box ends after row 3, so its last row is cut.
    font_.DrawTextBox(0, 0, 40, 4, 2, "AB", kWhite, nullptr);
    EXPECT_EQ(LitPixels(), ArtPixels(0, 2, {"###", "###"})) << DescribeSet(LitPixels());
}

TEST_F(FontDrawingTest, TextIntoASurfaceUsesItsBlendModeAndEdgesOnly) {
    CSurface surface(6, 8);
    surface.Fill(PixelRGBA{0, 0, 0, 255});
    // 'B' stands in column 3 from row 1 to row 3, so (3, 3) is its last pixel and (3, 4) keeps the
    // black fill.
    font_.DrawText(1, 1, "AB", PixelRGBA{0, 255, 0, 255}, &surface);
    EXPECT_EQ(surface.GetPixel(1, 1), (PixelRGBA{0, 255, 0, 255}));
    EXPECT_EQ(surface.GetPixel(3, 3), (PixelRGBA{0, 255, 0, 255}));
    EXPECT_EQ(surface.GetPixel(3, 4), (PixelRGBA{0, 0, 0, 255}));

    // Lines below the box height still reach the surface.
    CSurface tall(4, 8);
    // Two characters fit per line, so lines start at rows 0, 3 and 6. Unlike on the screen, the
    // box height of 2 does not cut them; row 5 is the gap under the second line.
    font_.DrawTextBox(0, 0, 4, 2, 0, "AAAAAA", kWhite, &tall);
    EXPECT_EQ(tall.GetPixel(0, 6), kWhite);
    EXPECT_EQ(tall.GetPixel(0, 5), (PixelRGBA{0, 0, 0, 0}));

    CSurface zoomed(8, 8);
    // The 2 × 2 block grows to 6 × 6, so (5, 5) is its last pixel.
    font_.DrawZoomedText(0, 0, 3.0, "A", kWhite, &zoomed);
    EXPECT_EQ(zoomed.GetPixel(5, 5), kWhite);
    EXPECT_EQ(zoomed.GetPixel(7, 7), (PixelRGBA{0, 0, 0, 0}));
}

TEST_F(FontDrawingTest, TextAtTheEndsOfTheRangeOnTheScreen) {
    // "W" as wide as a character may be: 2^19 of them span 2^31 columns.
    CFont wide;
    wide.SetCharacters(Characters(128, {{'W', Filled(CFont::kMaxCharacterSize, 2, kRed)}, {'i', Filled(1, 2, kWhite)}}));
    ASSERT_TRUE(wide.Initialize());
    // The reference picture: the 'W' ends at column 4, which puts the 'i' at column 5.
    wide.DrawText(5 - CFont::kMaxCharacterSize, 1, "Wi", kWhite, nullptr);
    const std::vector<PixelRGBA> expected = GrabScreen();
    ResetTestScreen();
    // The 'W's advance by 2^31 in total, more than an int holds, and INT_MIN + 5 + 2^31 is 5
    // again. The picture must therefore match the reference, with the 'i' in column 5.
    wide.DrawText(INT_MIN + 5, 1, std::string(1 << 19, 'W') + "i", kWhite, nullptr);
    // These three start off the screen and must add nothing, even where the position plus a size,
    // or the zoomed size itself, goes beyond the range of int.
    wide.DrawText(INT_MAX - 10, 1, "WWi", kWhite, nullptr);
    wide.DrawText(0, INT_MAX, "WWi", kWhite, nullptr);
    wide.DrawZoomedText(INT_MAX, 1, 1e300, "WWi", kWhite, nullptr);
    EXPECT_TRUE(Packed(GrabScreen()) == Packed(expected)) << DescribeSet(LitPixels());
}

TEST_F(FontDrawingTest, CharacterImagesGoBothWays) {
    DriverImage image = font_.CreateCharacterImage('B');
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetVideoDriver().GetImageWidth(image), 1);
    EXPECT_EQ(GetVideoDriver().GetImageHeight(image), 3);
    // Valid codes run from 0 to 99; one past the end and a negative code both give null.
    EXPECT_EQ(font_.CreateCharacterImage(100), nullptr);
    EXPECT_EQ(font_.CreateCharacterImage(-1), nullptr);

    const PixelRGBA tall_pixels[10] = {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed};
    DriverImage tall = GetVideoDriver().CreateImage(2, 5, tall_pixels);
    // The font takes the image's size as well as its pixels, so the height rises from 3 to 5.
    EXPECT_TRUE(font_.SetCharacterImage('A', tall));
    EXPECT_EQ(font_.GetHeight(), 5);
    EXPECT_EQ(font_.GetCharacter('A').GetPixel(1, 4), kRed);
    font_.DrawText(0, 0, "A", kWhite, nullptr);
    EXPECT_EQ(Pack(ScreenPixel(1, 4)), Pack(kRed));

    EXPECT_TRUE(font_.SetCharacterImage('A', image));  // shorter: the height stays
    EXPECT_EQ(font_.GetHeight(), 5);
    EXPECT_FALSE(font_.SetCharacterImage(100, image));
    // SetCharacterImage leaves the images with the caller, who has to destroy them.
    GetVideoDriver().DestroyImage(image);
    GetVideoDriver().DestroyImage(tall);
}

// Driver entries replaced for one test; the real ones come back afterwards.
class DriverOverride {
public:
    // Saves the whole table and puts it back on leaving the scope, also when a failed assertion
    // returns early.
    DriverOverride() : saved_(g_video) {}
    ~DriverOverride() { g_video = saved_; }
    static const VideoDriverTable& Real() { return real_; }
    // Call this before replacing entries that forward to Real(); otherwise a replacement would
    // find itself there and call itself without end.
    static void Remember() { real_ = g_video; }

private:
    VideoDriverTable saved_;
    static inline VideoDriverTable real_;
};

// Globals, because a lambda stored as a plain function pointer cannot capture locals.
int g_creations_left = 0;
int g_destroyed = 0;

TEST_F(FontDrawingTest, FailedReplacementLeavesTheCharacterAsItWas) {
    const PixelRGBA pixel = kRed;
    DriverImage image = GetVideoDriver().CreateImage(1, 1, &pixel);
    DriverOverride::Remember();
    {
        DriverOverride override_table;
        g_video.CreateImage = [](int, int, const PixelRGBA*) -> DriverImage { return nullptr; };
        EXPECT_FALSE(font_.SetCharacterImage('A', image));
        // Brings CreateImage back, so that this time the failure comes from LockImage alone.
        g_video = DriverOverride::Real();
        g_video.LockImage = [](DriverImage) -> PixelRGBA* { return nullptr; };
        EXPECT_FALSE(font_.SetCharacterImage('A', image));
    }
    // Both the stored pixels and the image on the driver must still be the old 2 × 2 block.
    EXPECT_EQ(font_.GetCharacter('A').GetWidth(), 2);
    font_.DrawText(0, 0, "A", kWhite, nullptr);
    EXPECT_EQ(LitPixels(), ArtPixels(0, 0, {"##", "##"}));
    GetVideoDriver().DestroyImage(image);
}

TEST_F(FontDrawingTest, FailedInitializeNamesTheCharacterAndKeepsNoImages) {
    DriverOverride::Remember();
    CFont font;
    font.SetCharacters(Characters(3, {{2, Filled(1, 3, kWhite)}}));
    {
        DriverOverride override_table;
        // Empty characters need images too: codes 0 and 1 use up the two creations, and code 2
        // fails. The two images already made must then be destroyed.
        g_creations_left = 2;
        g_destroyed = 0;
        g_video.CreateImage = [](int w, int h, const PixelRGBA* p) -> DriverImage {
            return g_creations_left-- > 0 ? DriverOverride::Real().CreateImage(w, h, p) : nullptr;
        };
        g_video.DestroyImage = [](DriverImage image) {
            ++g_destroyed;
            DriverOverride::Real().DestroyImage(image);
        };
        testing::internal::CaptureStdout();
        EXPECT_FALSE(font.Initialize());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "TFONT::Initialize() failed to create character[2] (w=1 h=3)\n");
        EXPECT_EQ(g_destroyed, 2);
        EXPECT_FALSE(font.HasImages());
    }
}

TEST_F(FontDrawingTest, CopiesAndHooksDrawTheSameText) {
    CFont copy;
    // The copy can draw at once, without an Initialize of its own.
    ASSERT_TRUE(copy.CopyFrom(font_));
    copy.DrawText(0, 0, "B", kWhite, nullptr);
    EXPECT_EQ(LitPixels(), ArtPixels(0, 0, {"#", "#", "#"}));

    // The error screen's text goes through the services' hook.
    ResetTestScreen();
    InstallFontHooks();
    GetResourceHooks().draw_text_box(&font_, 0, 16, GetScreenWidth(), GetScreenHeight(), "A", kWhite);
    EXPECT_EQ(LitPixels(), ArtPixels(0, 16, {"##", "##"}));
}

}  // namespace
