// .rfn fonts: both versions, every rejection with its printed text, short
// files, and saving.
#include <gtest/gtest.h>

#include "engine/graphics/font.h"
#include "tests/map/memory_file_system.h"
#include "tests/text/text_fixtures.h"

namespace {

using namespace text_test;

// Loads the bytes as "font.rfn"; *printed gets what the load printed.
bool LoadBytes(CFont& font, const Bytes& bytes, std::string* printed) {
    // The loader is passed as a member pointer, so the shared helper can run it on this font and
    // capture its output.
    return LoadFileBytes(font, &CFont::LoadCharacters, "font.rfn", bytes, printed);
}

// Version one stores one byte per pixel. The three bytes of character 10 are three rows, so row 2
// has alpha 9, and this tallest character sets the font height.
TEST(FontFileTest, VersionOneAlphaBytesBecomeWhitePixelsWithThatAlpha) {
    std::vector<RfnCharacter> characters(66);
    characters[65] = {2, 1, {0, 255}};
    characters[10] = {1, 3, {7, 8, 9}};
    CFont font;
    std::string printed;
    ASSERT_TRUE(LoadBytes(font, RfnFile(1, characters), &printed)) << printed;
    ASSERT_EQ(font.GetNumCharacters(), 66);
    const CSurface& a = font.GetCharacter(65);
    ASSERT_EQ(a.GetWidth(), 2);
    EXPECT_EQ(a.GetPixel(0, 0), (PixelRGBA{255, 255, 255, 0}));
    EXPECT_EQ(a.GetPixel(1, 0), (PixelRGBA{255, 255, 255, 255}));
    EXPECT_EQ(font.GetCharacter(10).GetPixel(0, 2), (PixelRGBA{255, 255, 255, 9}));
    EXPECT_EQ(font.GetHeight(), 3);
    // Loading fills in the pixels alone; driver images are a separate step, so this test needs no
    // driver.
    EXPECT_FALSE(font.HasImages());
}

// Version two stores red, green, blue and alpha for each pixel, so the second row is bytes 5 to 8.
// A 0 × 0 character is valid and keeps its place in the table.
TEST(FontFileTest, VersionTwoKeepsThePixelsAsStored) {
    std::vector<RfnCharacter> characters = {{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}}, {0, 0, {}}};
    CFont font;
    std::string printed;
    ASSERT_TRUE(LoadBytes(font, RfnFile(2, characters), &printed));
    EXPECT_EQ(font.GetCharacter(0).GetPixel(0, 1), (PixelRGBA{5, 6, 7, 8}));
    EXPECT_EQ(font.GetCharacter(1).GetWidth(), 0);
    EXPECT_EQ(font.GetHeight(), 2);
}

TEST(FontFileTest, RejectionsPrintTheirTextAndLeaveTheFontAsItWas) {
    const Bytes good = RfnFile(2, {{1, 1, {1, 2, 3, 4}}, {1, 1, {5, 6, 7, 8}}});
    Bytes bad_signature = good;
    bad_signature[1] = 'R';
    Bytes truncated = good;
    // Drops the alpha byte of the last pixel, so the failure comes after the first character has
    // been read in full.
    truncated.pop_back();
    struct Case {
        const char* name;
        Bytes bytes;
        std::string printed;
    };
    // An empty text means the load fails without printing. The size limit is 4096 per side, so
    // 4097 is the first value refused. A 4096 × 4096 character passes that limit but would need
    // 67108864 bytes of pixels, and the file has four.
    const Case cases[] = {
        {"signature", bad_signature, "Invalid signature in font header...\n"},
        {"version", RfnFile(3, {{1, 1, {1, 2, 3, 4}}}), "Invalid version in font header... [3]\n"},
        {"no characters", RfnFile(2, {}), "Invalid number of characters in font header... [0]\n"},
        {"too wide", RfnFile(2, {{1, 1, {1, 2, 3, 4}}, {4097, 1, {}}}), "Character 1 is too big.... [4097 x 1]\n"},
        {"too tall", RfnFile(1, {{1, 4097, {}}}), "Character 0 is too big.... [1 x 4097]\n"},
        {"truncated pixels", truncated, ""},
        {"short header", Bytes(good.begin(), good.begin() + 100), ""},
        // A count the file cannot hold is refused before anything is made.
        {"count beyond the file", RfnFile(2, {{1, 1, {1, 2, 3, 4}}}, 65535), ""},
        {"size beyond the file", RfnFile(2, {{4096, 4096, {1, 2, 3, 4}}}), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CFont font;
        std::string printed;
        // The font starts out with two good characters, so a rejected load that had already
        // replaced or cleared them would show in the checks below.
        ASSERT_TRUE(LoadBytes(font, good, &printed));
        EXPECT_FALSE(LoadBytes(font, test.bytes, &printed));
        EXPECT_EQ(printed, test.printed);
        EXPECT_EQ(font.GetNumCharacters(), 2);
        EXPECT_EQ(font.GetCharacter(1).GetPixel(0, 0), (PixelRGBA{5, 6, 7, 8}));
    }
}

TEST(FontFileTest, AMissingFileIsNamed) {
    MemoryFileSystem files;
    CFont font;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(font.Load(files, "fonts/none.rfn"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open font file: fonts/none.rfn\n");
}

// The source is a version one file, so this also shows that saving writes version two, with the
// alpha bytes widened to white pixels.
TEST(FontFileTest, SavesVersionTwoInTheDocumentedLayout) {
    CFont font;
    std::string printed;
    ASSERT_TRUE(LoadBytes(font, RfnFile(1, {{2, 1, {0, 200}}, {0, 3, {}}}), &printed));
    MemoryFileSystem files;
    ASSERT_TRUE(font.Save(files, "saved.rfn"));

    // The header is 256 bytes: the signature, the version and the character count as 16-bit
    // little-endian numbers, then zeros.
    Bytes expected = {'.', 'r', 'f', 'n', 2, 0, 2, 0};
    expected.resize(256, 0);
    // A character record is 32 bytes, width and height followed by 28 zeros, and its pixels come
    // straight after it.
    const Bytes first = {2, 0, 1, 0};
    expected.insert(expected.end(), first.begin(), first.end());
    expected.resize(expected.size() + 28, 0);
    const Bytes pixels = {255, 255, 255, 0, 255, 255, 255, 200};
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    // With a width of 0 no pixels follow, yet the height of 3 is kept. The file comes to 256 + 32
    // + 8 + 32 = 328 bytes.
    const Bytes second = {0, 0, 3, 0};
    expected.insert(expected.end(), second.begin(), second.end());
    expected.resize(expected.size() + 28, 0);
    EXPECT_EQ(files.files["saved.rfn"], expected);

    // Saving what was read back gives the same bytes.
    CFont reloaded;
    ASSERT_TRUE(LoadBytes(reloaded, expected, &printed));
    ASSERT_TRUE(reloaded.Save(files, "again.rfn"));
    EXPECT_EQ(files.files["again.rfn"], expected);
}

TEST(FontFileTest, SaveRefusesWhatTheFormatCannotCountAndFailedWrites) {
    MemoryFileSystem files;
    CFont font;
    // The count field has 16 bits, so 65535 is the most it can hold. The refusal must come before
    // the file is opened, or an existing font would be lost.
    font.SetCharacters(std::vector<CSurface>(65536));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(font.Save(files, "big.rfn"));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(files.opened_for_writing.empty());

    font.SetCharacters(Characters(2, {{1, Filled(2, 2, PixelRGBA{1, 2, 3, 4})}}));
    // The header alone takes 256 bytes, so the save runs into the limit and must report it.
    files.write_limit = 100;
    EXPECT_FALSE(font.Save(files, "short.rfn"));
}

}  // namespace
