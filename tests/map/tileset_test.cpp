/*
 * Exercises reading, writing and growing of a CTileset on files held in memory. FileBuilder puts
 * the bytes together in file order: header, the pixels of all tiles, then one block per tile with
 * its name and obstruction data. ReadTileset returns the outcome with the printed text, and
 * SaveTileset returns the stored bytes for comparison or a second read. The refusal tests also
 * check what must stay unchanged: the tileset after a failed read, the old file after a refused
 * save.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/map/tileset.h"
#include "tests/map/fixture_builder.h"
#include "tests/map/memory_file_system.h"
#include "tests/map/rejected_files.h"

namespace {

// Reads bytes as a tileset file, with what the reader printed.
LoadResult ReadTileset(const std::vector<uint8_t>& bytes, CTileset& tileset) {
    MemoryFileSystem fs;
    fs.files["a.rts"] = bytes;
    // Open returns a new object that the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<IFile> file(fs.Open("a.rts", FILE_READ));
    testing::internal::CaptureStdout();
    const bool ok = tileset.Read(*file);
    return {ok, testing::internal::GetCapturedStdout()};
}

std::vector<uint8_t> SaveTileset(const CTileset& tileset) {
    MemoryFileSystem fs;
    EXPECT_TRUE(tileset.Save(fs, "out.rts"));
    return fs.files["out.rts"];
}

TEST(Tileset, ReadsEveryTileField) {
    FileBuilder f;
    f.TilesetHeader(2, 3, 2);
    f.Pixels(6, 10).Pixels(6, 20);
    // Each field gets a value of its own where possible, so that swapped fields show up; the
    // pixels of both tiles come before the first block.
    f.TileBlock("grass", 0, 2, 1, 1, 7, 1);
    // The two segments follow their tile's block. The coordinate 65535 must come back as it is,
    // not as -1.
    f.TileBlock("wall", 2, 2).TileSegment(0, 0, 2, 0).TileSegment(1, 1, 1, 65535);
    CTileset tileset;
    ASSERT_TRUE(ReadTileset(f.bytes, tileset).ok);

    ASSERT_EQ(tileset.GetNumTiles(), 2);
    EXPECT_EQ(tileset.GetTileWidth(), 3);
    EXPECT_EQ(tileset.GetTileHeight(), 2);
    const CTile& grass = tileset.GetTile(0);
    EXPECT_TRUE(grass.animated);
    EXPECT_EQ(grass.next_tile, 1);
    EXPECT_EQ(grass.delay, 7);
    EXPECT_TRUE(grass.tile_flag);
    EXPECT_EQ(grass.name, "grass");
    // The first tile is seeded with 10, so its sixth pixel has red 15.
    EXPECT_EQ(grass.image.GetPixels()[5].red, 15);
    const CTile& wall = tileset.GetTile(1);
    EXPECT_FALSE(wall.animated);
    EXPECT_EQ(wall.image.GetPixels()[0].red, 20);
    ASSERT_EQ(wall.obstruction.GetNumSegments(), 2);
    EXPECT_EQ(wall.obstruction.GetSegment(1), (Segment{1, 1, 1, 65535}));
}

TEST(Tileset, HeaderChecksPrintTheirMessage) {
    // The defaults make a valid header, so a case changes just the values it is about.
    auto header = [](int tiles, int w, int h, int version = 1, int bpp = 32, const char* sig = ".rts") {
        FileBuilder f;
        f.TilesetHeader(tiles, w, h, 1, version, bpp, sig);
        return f;
    };
    FileBuilder short_header;
    // Too few bytes for a header. They hold no signature either, yet no message is expected, so
    // the length has to be tested first.
    short_header.Zeros(255);
    const RejectedFile cases[] = {
        {"signature", header(1, 1, 1, 1, 32, ".rtz"), "Invalid signature in tileset header...\n"},
        {"version", header(1, 1, 1, 2), "Invalid version in tileset header... [2]\n"},
        {"bpp", header(1, 1, 1, 1, 24), "Invalid tile_bpp in tileset header... [24]\n"},
        {"no tiles", header(0, 1, 1), "Invalid number of tiles tileset header... [0]\n"},
        {"width 0", header(1, 0, 1), "Invalid tile size in tileset header... [0 x 1]\n"},
        {"height 4097", header(1, 1, 4097), "Invalid tile size in tileset header... [1 x 4097]\n"},
        // The version is tested before the tile size.
        {"order", header(1, 0, 0, 3), "Invalid version in tileset header... [3]\n"},
        {"short header", short_header, ""},
    };
    ExpectRejected(cases, [](const std::vector<uint8_t>& bytes) {
        CTileset tileset;
        // Gives the tileset a tile of its own, so a failed read that clears it is noticed.
        EXPECT_TRUE(tileset.AppendTiles(1));
        LoadResult result = ReadTileset(bytes, tileset);
        EXPECT_EQ(tileset.GetNumTiles(), 1) << "a failed read leaves the tileset";
        return result;
    });
}

TEST(Tileset, LargestTileSizeIsAccepted) {
    for (auto size : {std::pair<int, int>{4096, 1}, std::pair<int, int>{1, 4096}}) {
        FileBuilder f;
        // Both shapes, 4096 x 1 and 1 x 4096, have 4096 pixels, so the same data serves either.
        f.TilesetHeader(1, size.first, size.second).Pixels(4096, 0).TileBlock("");
        CTileset tileset;
        EXPECT_TRUE(ReadTileset(f.bytes, tileset).ok);
        EXPECT_EQ(tileset.GetTileWidth(), size.first);
    }
}

TEST(Tileset, ObstructionDataFollowsHeaderFlagAndType) {
    // has_obstructions 0: no obstruction data at all, whatever the type says.
    FileBuilder none;
    // Tile "a" announces three segments, but none follow. A reader that looked for them would run
    // into the block of "b" and get its name wrong.
    none.TilesetHeader(2, 2, 2, 0).Pixels(8, 0).TileBlock("a", 3, 2).TileBlock("b", 0, 1);
    CTileset tileset;
    ASSERT_TRUE(ReadTileset(none.bytes, tileset).ok);
    EXPECT_EQ(tileset.GetTile(0).obstruction.GetNumSegments(), 0);
    EXPECT_EQ(tileset.GetTile(1).name, "b");

    // Type 1 masks are consumed and dropped; written back as type 2 blocks.
    FileBuilder mask;
    // A mask has one byte per pixel, here 2 * 2 = 4, and the segment count 5 plays no part in its
    // size. Reading the name "b" correctly shows that exactly those four bytes were consumed.
    mask.TilesetHeader(2, 2, 2).Pixels(8, 0).TileBlock("a", 5, 1).Raw("MASK").TileBlock("b", 0, 7);
    // Reads into the tileset already in use, so a successful read must replace the earlier tiles.
    ASSERT_TRUE(ReadTileset(mask.bytes, tileset).ok);
    EXPECT_EQ(tileset.GetTile(0).obstruction.GetNumSegments(), 0);
    EXPECT_EQ(tileset.GetTile(1).name, "b");

    FileBuilder expected;
    expected.TilesetHeader(2, 2, 2).Pixels(8, 0).TileBlock("a").TileBlock("b");
    EXPECT_EQ(SaveTileset(tileset), expected.bytes);
}

TEST(Tileset, WellFormedFileRoundTripsByteForByte) {
    FileBuilder f;
    f.Tileset(4, 3, 5);
    CTileset tileset;
    ASSERT_TRUE(ReadTileset(f.bytes, tileset).ok);
    EXPECT_EQ(SaveTileset(tileset), f.bytes);

    // Write puts the tileset at the file's current position.
    MemoryFileSystem fs;
    std::unique_ptr<IFile> out(fs.Open("x", FILE_WRITE));
    out->Write("abc", 3);
    ASSERT_TRUE(tileset.Write(*out));
    // The memory file stores its bytes when it is destroyed; without this the size check below
    // would find no data.
    out.reset();
    EXPECT_EQ(fs.files["x"].size(), 3 + f.Size());
}

TEST(Tileset, NameIsWrittenUpToAZeroByte) {
    CTileset tileset;
    ASSERT_TRUE(tileset.AppendTiles(1));
    // The explicit length 5 keeps the zero byte and "cd" in the string, which a plain literal
    // would lose.
    tileset.GetTile(0).name = std::string("ab\0cd", 5);
    CTileset reread;
    ASSERT_TRUE(ReadTileset(SaveTileset(tileset), reread).ok);
    EXPECT_EQ(reread.GetTile(0).name, "ab");
}

TEST(Tileset, SizesBeyondTheFileFailWithAMessage) {
    RejectedFile cases[] = {
        {"tile count", {}, "Tileset file is too short for 65535 tiles of 16 x 16 pixels...\n"},
        {"block", {}, "Tileset file is too short for tile 1...\n"},
        {"name length", {}, "Tileset file is too short for tile 0...\n"},
        {"segment count", {}, "Tileset file is too short for tile 0...\n"},
        {"mask", {}, "Tileset file is too short for tile 0...\n"},
    };
    // 65535 tiles of 256 pixels would need about 67 MB, and the pixels of one tile are present.
    cases[0].file.TilesetHeader(65535, 16, 16).Pixels(256, 0);
    // A tile block takes 32 bytes, so the second one is a single byte short.
    cases[1].file.TilesetHeader(2, 1, 1).Pixels(2, 0).TileBlock("a").Zeros(31);
    // This block is complete with its 32 bytes, but the name of 60000 bytes it announces is
    // absent.
    cases[2].file.TilesetHeader(1, 1, 1).Pixels(1, 0).U8(0).U8(0).U16(0).U16(0).U8(0).U8(2).U16(0).U16(60000).Zeros(20);
    cases[3].file.TilesetHeader(1, 1, 1).Pixels(1, 0).TileBlock("a", 40000).TileSegment(1, 2, 3, 4);
    // A 4 x 4 mask needs 16 bytes and gets 15.
    cases[4].file.TilesetHeader(1, 4, 4).Pixels(16, 0).TileBlock("a", 0, 1).Zeros(15);
    ExpectRejected(cases, [](const std::vector<uint8_t>& bytes) {
        CTileset tileset;
        LoadResult result = ReadTileset(bytes, tileset);
        // The tileset started empty, so tiles read before the failure must not remain in it.
        EXPECT_EQ(tileset.GetNumTiles(), 0);
        return result;
    });
}

TEST(Tileset, AppendTiles) {
    CTileset tileset;
    EXPECT_TRUE(tileset.AppendTiles(0));
    EXPECT_EQ(tileset.GetNumTiles(), 0);
    ASSERT_TRUE(tileset.AppendTiles(2));
    const CTile& tile = tileset.GetTile(1);
    EXPECT_EQ(tile.image.GetWidth(), 16);
    EXPECT_EQ(tile.image.GetHeight(), 16);
    const PixelRGBA p = tile.image.GetPixels()[255];
    EXPECT_EQ((std::vector<int>{p.red, p.green, p.blue, p.alpha}), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(tile.delay, 0);
    EXPECT_FALSE(tile.animated);

    // Refused counts change nothing.
    EXPECT_FALSE(tileset.AppendTiles(-1));
    // With two tiles present this would make kMaxTiles + 1, one too many, although the count alone
    // is below the limit.
    EXPECT_FALSE(tileset.AppendTiles(kMaxTiles - 1));
    EXPECT_EQ(tileset.GetNumTiles(), 2);
}

TEST(Tileset, SaveRefusesWhatItCannotStore) {
    struct Case {
        const char* what;
        void (*change)(CTileset&);
    };
    const Case cases[] = {
        {"no tiles", [](CTileset& t) { t.Clear(); }},
        {"delay", [](CTileset& t) { t.GetTile(0).delay = 70000; }},
        {"next tile", [](CTileset& t) { t.GetTile(0).next_tile = -1; }},
        {"segment", [](CTileset& t) { t.GetTile(0).obstruction.AppendSegment(Segment{-1, 0, 0, 0}); }},
        {"name", [](CTileset& t) { t.GetTile(0).name.assign(65536, 'n'); }},
        {"image size", [](CTileset& t) { t.GetTile(0).image = CSurface(2, 2); }},
    };
    for (const Case& c : cases) {
        CTileset tileset;
        // One appended tile can be saved as it is, so the refusal comes from the change made next.
        ASSERT_TRUE(tileset.AppendTiles(1));
        c.change(tileset);
        MemoryFileSystem fs;
        // An earlier file under the same name shows whether a refused save has already opened it
        // for writing.
        fs.files["out.rts"] = {1, 2, 3};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(tileset.Save(fs, "out.rts")) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fs.files["out.rts"], (std::vector<uint8_t>{1, 2, 3})) << c.what << ": the old file stays";
    }
}

TEST(Tileset, FailedWriteIsReported) {
    CTileset tileset;
    ASSERT_TRUE(tileset.AppendTiles(3));
    // Writing fails at the first byte, inside the header, and among the tile blocks. The last
    // limit lets through 256 bytes of header and three tiles of 16 * 16 * 4 = 1024 bytes, then 40
    // bytes of blocks.
    for (long limit : {0L, 100L, 256L + 3 * 1024 + 40}) {
        MemoryFileSystem fs;
        fs.write_limit = limit;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(tileset.Save(fs, "out.rts")) << limit;
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
