// .rws window styles: both versions, rejections, borders and saving.
#include <gtest/gtest.h>

#include "engine/graphics/window_style.h"
#include "tests/map/memory_file_system.h"
#include "tests/text/text_fixtures.h"

namespace {

using namespace text_test;

// Header with mode 4, gradient colours 1..16 and offsets 21..24.
Bytes RwsHeader(int version, int edge_size) {
    Bytes bytes = {'.', 'r', 'w', 's'};
    AddU16(bytes, version);
    bytes.push_back(static_cast<uint8_t>(edge_size));
    bytes.push_back(4);
    for (int i = 1; i <= 16; ++i) bytes.push_back(static_cast<uint8_t>(i));
    for (int i = 21; i <= 24; ++i) bytes.push_back(static_cast<uint8_t>(i));
    // The fields so far take 4 + 2 + 1 + 1 + 16 + 4 = 28 bytes; zeros fill the header up to its
    // 64.
    bytes.resize(64, 0);
    return bytes;
}

// Pixels of bitmap b: every byte is b.
void AddPixels(Bytes& bytes, int b, int count) { bytes.insert(bytes.end(), static_cast<size_t>(count) * 4, uint8_t(b)); }

Bytes VersionOne(int edge_size) {
    Bytes bytes = RwsHeader(1, edge_size);
    // Version 1 has no sizes in front of the bitmaps: all nine are squares whose side is the edge
    // size in the header. For 8 that is 64 pixels, or 256 bytes, each.
    for (int b = 0; b < 9; ++b) AddPixels(bytes, b, edge_size * edge_size);
    return bytes;
}

// Bitmap b is (b + 1) wide and (9 - b) tall.
Bytes VersionTwo() {
    // The edge size in the header is left at 0, since in version 2 each bitmap brings its own
    // width and height. They differ for every bitmap but number 4, which is 5 × 5, so swapping
    // them would be noticed.
    Bytes bytes = RwsHeader(2, 0);
    for (int b = 0; b < 9; ++b) {
        AddU16(bytes, b + 1);
        AddU16(bytes, 9 - b);
        AddPixels(bytes, b, (b + 1) * (9 - b));
    }
    return bytes;
}

// Calls LoadBitmaps directly, so printed holds just what that step writes. The message about a
// file that cannot be opened is tested through Load instead.
bool LoadBytes(CWindowStyle& style, const Bytes& bytes, std::string* printed) {
    return LoadFileBytes(style, &CWindowStyle::LoadBitmaps, "style.rws", bytes, printed);
}

TEST(WindowStyleFileTest, VersionOneHasNineSquareBitmapsOfTheEdgeSize) {
    CWindowStyle style;
    std::string printed;
    ASSERT_TRUE(LoadBytes(style, VersionOne(8), &printed)) << printed;
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(style.GetBitmap(b).GetWidth(), 8);
        EXPECT_EQ(style.GetBitmap(b).GetHeight(), 8);
        // The last pixel of each bitmap holds its own number, which shows that the bitmaps were
        // read in order and to their end.
        EXPECT_EQ(style.GetBitmap(b).GetPixel(7, 7), (PixelRGBA{uint8_t(b), uint8_t(b), uint8_t(b), uint8_t(b)}));
    }
    EXPECT_EQ(style.GetBackgroundMode(), 4);
    // The first and the last of the four colours, and below them the first and the last offset,
    // fix where both groups begin and end in the header.
    EXPECT_EQ(style.GetGradientColor(CWindowStyle::GRADIENT_UPPER_LEFT), (PixelRGBA{1, 2, 3, 4}));
    EXPECT_EQ(style.GetGradientColor(CWindowStyle::GRADIENT_LOWER_LEFT), (PixelRGBA{13, 14, 15, 16}));
    EXPECT_EQ(style.GetBackgroundOffset(CWindowStyle::OFFSET_LEFT), 21);
    EXPECT_EQ(style.GetBackgroundOffset(CWindowStyle::OFFSET_BOTTOM), 24);
}

TEST(WindowStyleFileTest, VersionTwoSizesEachBitmapAndGivesTheBorders) {
    CWindowStyle style;
    std::string printed;
    ASSERT_TRUE(LoadBytes(style, VersionTwo(), &printed)) << printed;
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(style.GetBitmap(b).GetWidth(), b + 1);
        EXPECT_EQ(style.GetBitmap(b).GetHeight(), 9 - b);
    }
    // Top and bottom (1 and 5) give the height 9 - b, so 8 and 4; right and left (3 and 7) give
    // the width b + 1, so 4 and 8. Corners, the background and numbers out of range give -1.
    const std::pair<int, int> borders[] = {{7, 8}, {1, 8}, {3, 4}, {5, 4}, {0, -1}, {2, -1}, {8, -1}, {-7, -1}};
    for (const auto& [edge, size] : borders) EXPECT_EQ(style.GetBorder(edge), size) << "edge " << edge;
}

TEST(WindowStyleFileTest, RejectionsPrintTheirTextAndLeaveTheStyleAsItWas) {
    Bytes bad_signature = VersionTwo();
    bad_signature[0] = ',';
    Bytes too_big = RwsHeader(2, 0);
    // One over the largest side of 4096. All 4097 pixels are supplied, so the size is the only
    // ground for refusing the file.
    AddU16(too_big, 4097);
    AddU16(too_big, 1);
    AddPixels(too_big, 0, 4097);
    Bytes truncated = VersionTwo();
    // The lost byte belongs to the last bitmap, so the load fails after eight bitmaps have been
    // read in full.
    truncated.pop_back();
    Bytes version_one_short = VersionOne(2);
    version_one_short.pop_back();
    Bytes claims_more = RwsHeader(2, 0);
    // Both sides are within the limit, but together they claim 4096 * 4096 * 4 bytes, 64 MiB, and
    // no pixel follows.
    AddU16(claims_more, 4096);
    AddU16(claims_more, 4096);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string printed;
    };
    // Only a wrong signature or version prints a reason; a refused size or missing data fails
    // without a word.
    const Case cases[] = {
        {"signature", bad_signature, "Invalid signature in windowstyle header...\n"},
        {"version", RwsHeader(3, 1), "Invalid version in windowstyle header... [3]\n"},
        {"too big", too_big, ""},
        {"truncated", truncated, ""},
        {"size beyond the file", claims_more, ""},
        {"version one short", version_one_short, ""},
        {"short header", Bytes(10, '.'), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CWindowStyle style;
        std::string printed;
        // A good 2 × 2 style goes in first, so there is something a failed load could spoil. The
        // second call overwrites printed, which keeps the two outputs apart.
        ASSERT_TRUE(LoadBytes(style, VersionOne(2), &printed));
        EXPECT_FALSE(LoadBytes(style, test.bytes, &printed));
        EXPECT_EQ(printed, test.printed);
        EXPECT_EQ(style.GetBitmap(8).GetWidth(), 2);
        EXPECT_EQ(style.GetBackgroundMode(), 4);
    }
    MemoryFileSystem files;
    CWindowStyle style;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(style.Load(files, "windowstyles/none.rws"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open windowstyle file: windowstyles/none.rws\n");
}

TEST(WindowStyleFileTest, ZeroSizedBitmapsLoad) {
    CWindowStyle style;
    std::string printed;
    EXPECT_TRUE(LoadBytes(style, VersionOne(0), &printed));
    // An edge of no thickness is still an edge: its border is 0, not the -1 of a number that names
    // none.
    EXPECT_EQ(style.GetBorder(1), 0);
}

TEST(WindowStyleFileTest, SavesVersionTwoThatReadsBackTheSame) {
    CWindowStyle style;
    std::string printed;
    ASSERT_TRUE(LoadBytes(style, VersionOne(2), &printed));
    MemoryFileSystem files;
    ASSERT_TRUE(style.Save(files, "saved.rws"));
    // Saving writes version 2 even for a style read from version 1: the edge size becomes 0 and
    // each 2 × 2 bitmap gets its size before its 4 pixels.
    Bytes expected = RwsHeader(2, 0);
    for (int b = 0; b < 9; ++b) {
        AddU16(expected, 2);
        AddU16(expected, 2);
        AddPixels(expected, b, 4);
    }
    EXPECT_EQ(files.files["saved.rws"], expected);

    CWindowStyle reloaded;
    ASSERT_TRUE(LoadBytes(reloaded, VersionTwo(), &printed));
    ASSERT_TRUE(reloaded.Save(files, "two.rws"));
    // A version 2 file comes back byte for byte, with nine different sizes.
    EXPECT_EQ(files.files["two.rws"], VersionTwo());
}

TEST(WindowStyleFileTest, MaskedGradientColours) {
    // The mask's alpha is its weight in the mix: 0 leaves the colour alone and 255 replaces it,
    // alpha included.
    EXPECT_EQ(MaskGradientColor(PixelRGBA{200, 100, 0, 255}, PixelRGBA{0, 0, 255, 0}), (PixelRGBA{200, 100, 0, 255}));
    EXPECT_EQ(MaskGradientColor(PixelRGBA{200, 100, 0, 255}, PixelRGBA{0, 0, 255, 255}), (PixelRGBA{0, 0, 255, 255}));
    // A weight of 51 / 255 is one fifth: red 200 * 0.8 = 160, green 100 * 0.8 + 50 * 0.2 = 90,
    // blue 255 * 0.2 = 51, alpha 255 * 0.8 + 51 * 0.2 = 214.2, cut to 214.
    EXPECT_EQ(MaskGradientColor(PixelRGBA{200, 100, 0, 255}, PixelRGBA{0, 50, 255, 51}),
              (PixelRGBA{160, 90, 51, 214}));
}

}  // namespace
