/*
 * Exercises loading, saving, creating and editing of a CSpriteset without touching the disk. Input
 * is either bytes put together with FileBuilder or a spriteset made by Create; the helpers run
 * Load and Save on a new MemoryFileSystem and hand back the result with the printed text, or the
 * stored bytes. Rejection tables pair a broken file with the exact message it must print. Some
 * tests load saved bytes again or compare them with the input, so that reader and writer are
 * checked against each other.
 */
#include <gtest/gtest.h>

#include "engine/map/spriteset.h"
#include "tests/map/fixture_builder.h"
#include "tests/map/memory_file_system.h"
#include "tests/map/rejected_files.h"

namespace {

// Captures stdout around the Load call alone. GetCapturedStdout also ends the capture, which has
// to happen before another one starts, since GoogleTest allows one stdout capture at a time.
LoadResult LoadSpriteset(CSpriteset& spriteset, const std::vector<uint8_t>& bytes) {
    MemoryFileSystem fs;
    fs.files["spritesets/a.rss"] = bytes;
    testing::internal::CaptureStdout();
    const bool ok = spriteset.Load(fs, "spritesets/a.rss");
    return {ok, testing::internal::GetCapturedStdout()};
}

LoadResult LoadIntoNewSpriteset(const std::vector<uint8_t>& bytes) {
    CSpriteset spriteset;
    return LoadSpriteset(spriteset, bytes);
}

// The memory file stores its bytes when it is destroyed, so this relies on Save having closed the
// file by the time it returns.
std::vector<uint8_t> SaveSpriteset(const CSpriteset& spriteset) {
    MemoryFileSystem fs;
    EXPECT_TRUE(spriteset.Save(fs, "out.rss"));
    return fs.files["out.rss"];
}

// A version 2 direction of frames whose pixels are drawn from seeds.
void V2Direction(FileBuilder& f, int width, int height, const std::vector<int>& seeds) {
    // A direction header takes 64 bytes: the frame count and 62 zeros.
    f.U16(static_cast<int>(seeds.size())).Zeros(62);
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Each frame has its own size and a 32-byte header before its pixels. Its delay is its
        // position plus one, so the third frame has delay 3.
        f.U16(width).U16(height).U16(static_cast<int>(i) + 1).Zeros(26).Pixels(width * height, seeds[i]);
    }
}

TEST(Spriteset, HeaderChecksPrintTheirMessage) {
    RejectedFile cases[] = {
        {"signature", {}, "Invalid signature in spriteset header...\n"},
        {"version 0", {}, "Invalid version in spriteset header... [0]\n"},
        {"version 4", {}, "Invalid version in spriteset header... [4]\n"},
        {"width 0", {}, "Invalid frame size in spriteset header... [0 x 8]\n"},
        {"height 4097", {}, "Invalid frame size in spriteset header... [8 x 4097]\n"},
        {"no directions", {}, "Invalid num_directions in spriteset header... [0]\n"},
        {"short header", {}, ""},
    };
    // The files are filled in after the table, so the indexes here must follow the order of the
    // rows above.
    cases[0].file.SpritesetHeader(3, 1, 8, 8, 1, 0, 0, 0, 0, ".rsz");
    cases[1].file.SpritesetHeader(0, 1, 8, 8, 1);
    cases[2].file.SpritesetHeader(4, 1, 8, 8, 1);
    cases[3].file.SpritesetHeader(3, 1, 0, 8, 1);
    cases[4].file.SpritesetHeader(3, 1, 8, 4097, 1);
    // One complete image is present, which leaves the direction count as the only thing wrong.
    cases[5].file.SpritesetHeader(3, 1, 1, 1, 0).Pixels(1, 0);
    // Cut to 127 bytes the header is incomplete; that load fails without printing anything.
    cases[6].file.SpritesetHeader(3, 1, 1, 1, 1).bytes.resize(127);
    ExpectRejected(cases, LoadIntoNewSpriteset);
    MemoryFileSystem empty;
    CSpriteset spriteset;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(spriteset.Load(empty, "spritesets/x.rss"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open spriteset file: spritesets/x.rss\n");
}

TEST(Spriteset, Version1HasEightDirectionsOfEightFrames) {
    FileBuilder f;
    // The image and direction counts of the header do not matter.
    f.SpritesetHeader(1, 3, 2, 1, 5, 1, 0, 500, 9);
    // Image i is seeded with i, so the red value of its first pixel tells which image was read.
    for (int i = 0; i < 64; ++i) f.Pixels(2, i);
    CSpriteset spriteset;
    ASSERT_TRUE(LoadSpriteset(spriteset, f.bytes).ok);
    EXPECT_EQ(spriteset.GetNumImages(), 64);
    ASSERT_EQ(spriteset.GetNumDirections(), 8);
    EXPECT_EQ(spriteset.GetDirectionName(0), "north");
    EXPECT_EQ(spriteset.GetDirectionName(7), "northwest");
    EXPECT_EQ(spriteset.GetNumFrames(3), 8);
    // Frames are numbered through the directions: 3 * 8 + 5 = 29.
    EXPECT_EQ(spriteset.GetFrameIndex(3, 5), 29);
    EXPECT_EQ(spriteset.GetFrameDelay(3, 5), 8);
    EXPECT_EQ(spriteset.GetImage(29).GetPixels()[0].red, 29);
    // The base is clamped into the frame.
    const SpriteBase& base = spriteset.GetUnscaledBase();
    // The header gives 1, 0, 500, 9 for a frame of 2 x 1, so x2 drops to 1 and y2 to 0.
    EXPECT_EQ((std::vector<int>{base.x1, base.y1, base.x2, base.y2}), (std::vector<int>{1, 0, 1, 0}));
}

TEST(Spriteset, Version2SharesIdenticalFramesAndNamesExtraDirections) {
    FileBuilder f;
    f.SpritesetHeader(2, 0, 2, 2, 10);
    // Direction d uses seeds d % 3, 5, d % 3, so images repeat both within a direction and between
    // directions.
    for (int d = 0; d < 10; ++d) V2Direction(f, 2, 2, {d % 3, 5, d % 3});
    CSpriteset spriteset;
    ASSERT_TRUE(LoadSpriteset(spriteset, f.bytes).ok);
    ASSERT_EQ(spriteset.GetNumDirections(), 10);
    EXPECT_EQ(spriteset.GetDirectionName(4), "south");
    EXPECT_EQ(spriteset.GetDirectionName(8), "extra 8");
    EXPECT_EQ(spriteset.GetDirectionName(9), "extra 9");
    // Seeds 0, 1, 2 and 5: four distinct images for thirty frames.
    EXPECT_EQ(spriteset.GetNumImages(), 4);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 0), 0);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 1), 1);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 2), 0);
    // Images are numbered by first appearance: direction 0 brings seeds 0 and 5 as images 0 and 1,
    // so seed 1 becomes image 2.
    EXPECT_EQ(spriteset.GetFrameIndex(1, 0), 2);
    EXPECT_EQ(spriteset.GetFrameDelay(1, 2), 3);

    CSpriteset reread;
    ASSERT_TRUE(LoadSpriteset(reread, SaveSpriteset(spriteset)).ok);
    EXPECT_EQ(reread.GetNumImages(), 4);
    // The middle frame of direction 9 has seed 5, which is still image 1 after saving and loading.
    EXPECT_EQ(reread.GetFrameIndex(9, 1), 1);
}

TEST(Spriteset, Version3RoundTripsByteForByte) {
    FileBuilder f;
    // The base 0, 1, 1, 2 is ascending and lies within the 2 x 3 frame. Clamping or sorting would
    // otherwise change it and the bytes could not match.
    f.SpritesetHeader(3, 3, 2, 3, 2, 0, 1, 1, 2);
    f.Pixels(6, 1).Pixels(6, 2).Pixels(6, 3);
    f.V3Direction("north", {{0, 8}, {2, 4}});
    f.V3Direction("Up Left", {{1, 1000}});
    CSpriteset spriteset;
    ASSERT_TRUE(LoadSpriteset(spriteset, f.bytes).ok);
    EXPECT_EQ(spriteset.GetDirectionName(1), "Up Left");
    EXPECT_EQ(spriteset.GetFrameDelay(1, 0), 1000);
    EXPECT_EQ(SaveSpriteset(spriteset), f.bytes);
}

TEST(Spriteset, Version3NameStopsAtTheFirstZeroByte) {
    FileBuilder f;
    f.SpritesetHeader(3, 1, 1, 1, 2).Pixels(1, 0);
    // The stored length 6 covers "ab", a zero, "cd" and a zero. The reader must skip all six bytes
    // even though the name ends after two, or the frame and the next direction would be read from
    // the wrong place.
    f.U16(1).Zeros(6).U16(6).Raw("ab").Zeros(1).Raw("cd").Zeros(1).U16(0).U16(8).Zeros(4);
    // A name without a terminator ends at its length.
    f.U16(1).Zeros(6).U16(3).Raw("xyz").U16(0).U16(8).Zeros(4);
    CSpriteset spriteset;
    ASSERT_TRUE(LoadSpriteset(spriteset, f.bytes).ok);
    EXPECT_EQ(spriteset.GetDirectionName(0), "ab");
    EXPECT_EQ(spriteset.GetDirectionName(1), "xyz");
}

TEST(Spriteset, DirectionsThatCannotBeDrawnAreRejected) {
    RejectedFile cases[] = {
        {"v3 no frames", {}, "Invalid frame count in spriteset direction 1...\n"},
        {"v3 no name", {}, "Invalid name length in spriteset direction 0...\n"},
        {"v3 image index", {}, "Invalid image index in spriteset direction 0... [2]\n"},
        {"v2 no frames", {}, "Invalid frame count in spriteset direction 0...\n"},
    };
    // Direction 0 is valid, so the message has to name direction 1.
    cases[0].file.SpritesetHeader(3, 1, 1, 1, 2).Pixels(1, 0).V3Direction("a", {{0, 1}}).V3Direction("b", {});
    cases[1].file.SpritesetHeader(3, 1, 1, 1, 1).Pixels(1, 0).U16(1).Zeros(6).U16(0).U16(0).U16(8).Zeros(4);
    // With two images, index 1 is the last valid one and index 2 the first to be refused.
    cases[2].file.SpritesetHeader(3, 2, 1, 1, 1).Pixels(2, 0).V3Direction("a", {{1, 1}, {2, 1}});
    cases[3].file.SpritesetHeader(2, 0, 1, 1, 1);
    V2Direction(cases[3].file, 1, 1, {});
    ExpectRejected(cases, LoadIntoNewSpriteset);
}

TEST(Spriteset, SizesBeyondTheFileFailWithAMessage) {
    RejectedFile cases[] = {
        {"v1 images", {}, "Spriteset file is too short for its 64 images...\n"},
        {"v3 images", {}, "Spriteset file is too short for its 65535 images...\n"},
        {"v3 directions", {}, "Spriteset file is too short for its 9 directions...\n"},
        {"v3 frames", {}, "Spriteset file is too short for direction 0...\n"},
        {"v3 name", {}, "Spriteset file is too short for direction 0...\n"},
        {"v2 directions", {}, "Spriteset file is too short for its 2 directions...\n"},
        {"v2 frames", {}, "Spriteset file is too short for direction 0...\n"},
    };
    // Version 1 expects 64 images whatever the header says; 63 images of 16 pixels are present.
    cases[0].file.SpritesetHeader(1, 0, 4, 4, 0).Pixels(16 * 63, 0);
    // The header claims 65535 images of 64 x 64 pixels, about 1 GB, while the file holds one.
    cases[1].file.SpritesetHeader(3, 65535, 64, 64, 1).Pixels(64 * 64, 0);
    cases[2].file.SpritesetHeader(3, 1, 1, 1, 9).Pixels(1, 0).V3Direction("a", {{0, 1}});
    // A count of 40000 frames is followed by the 8 bytes of a single frame.
    cases[3].file.SpritesetHeader(3, 1, 1, 1, 1).Pixels(1, 0).U16(40000).Zeros(6).U16(2).Raw("a").U8(0).Zeros(8);
    // The name length claims 30000 bytes where only 11 follow.
    cases[4].file.SpritesetHeader(3, 1, 1, 1, 1).Pixels(1, 0).U16(1).Zeros(6).U16(30000).Raw("abc").Zeros(8);
    // 64 bytes are enough for one direction header, but two are announced.
    cases[5].file.SpritesetHeader(2, 0, 1, 1, 2).Zeros(64);
    // Three frames are announced and one is present: 32 bytes of header and 8 * 8 * 4 = 256 bytes
    // of pixels.
    cases[6].file.SpritesetHeader(2, 0, 8, 8, 1).U16(3).Zeros(62).Zeros(32 + 256);
    ExpectRejected(cases, LoadIntoNewSpriteset);
}

TEST(Spriteset, FailedLoadLeavesTheSpritesetAsItWas) {
    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Create(4, 4, 2, 1, 1));
    FileBuilder f;
    // The header and the image are valid and only the frame's image index 5 is wrong, so the
    // failure comes late in the load. The old images and frame size must survive even then.
    f.SpritesetHeader(3, 1, 1, 1, 1).Pixels(1, 0).V3Direction("a", {{5, 1}});
    EXPECT_FALSE(LoadSpriteset(spriteset, f.bytes).ok);
    EXPECT_EQ(spriteset.GetNumImages(), 2);
    EXPECT_EQ(spriteset.GetFrameWidth(), 4);
}

TEST(Spriteset, DirectionLookupIgnoresCaseAndFallsBackToTheFirst) {
    FileBuilder f;
    f.SpritesetHeader(3, 3, 1, 1, 2).Pixels(3, 0);
    // The two directions differ in frame count, image indexes and delays, so a lookup that lands
    // on the wrong one shows in the results.
    f.V3Direction("walk", {{0, 5}});
    f.V3Direction("north", {{1, 6}, {2, 7}});
    CSpriteset spriteset;
    ASSERT_TRUE(LoadSpriteset(spriteset, f.bytes).ok);
    EXPECT_EQ(spriteset.FindDirection("NORTH"), 1);
    EXPECT_EQ(spriteset.FindDirection("NoRtH"), 1);
    EXPECT_EQ(spriteset.FindDirection("south"), -1);
    EXPECT_EQ(spriteset.GetNumFrames("North"), 2);
    EXPECT_EQ(spriteset.GetFrameIndex("north", 1), 2);
    EXPECT_EQ(spriteset.GetFrameDelay("NORTH", 0), 6);
    // An unknown name reads direction 0.
    EXPECT_EQ(spriteset.GetNumFrames("south"), 1);
    EXPECT_EQ(spriteset.GetFrameDelay("south", 0), 5);
}

TEST(Spriteset, SaveWritesTheUnscaledBaseInAscendingOrder) {
    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Create(8, 8, 1, 1, 1));
    // Both corners are swapped: x runs from 6 to 2 and y from 7 to 1. Saving has to give 2, 1, 6,
    // 7.
    spriteset.SetBase(SpriteBase{6, 7, 2, 1});
    // Must come before the second SetBase, which would otherwise replace the values to be saved.
    spriteset.CopyBaseToUnscaled();
    spriteset.SetBase(SpriteBase{0, 0, 0, 0});  // a scaled base is not saved
    const std::vector<uint8_t> bytes = SaveSpriteset(spriteset);
    ASSERT_GE(bytes.size(), 22u);
    // Bytes 14 to 21 hold the base as four 16-bit values, low byte first.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 14, bytes.begin() + 22)),
              (std::vector<uint8_t>{2, 0, 1, 0, 6, 0, 7, 0}));
}

TEST(Spriteset, CreateMakesUnnamedDirectionsOfBlackImages) {
    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Create(16, 16, 1, 1, 1));
    EXPECT_EQ(spriteset.GetNumImages(), 1);
    ASSERT_EQ(spriteset.GetNumDirections(), 1);
    EXPECT_EQ(spriteset.GetDirectionName(0), "unnamed");
    EXPECT_EQ(spriteset.GetNumFrames(0), 1);
    EXPECT_EQ(spriteset.GetFrameIndex(0, 0), 0);
    EXPECT_EQ(spriteset.GetFrameDelay(0, 0), 8);
    // Pixel 255 is the last of 16 * 16; black images are opaque.
    EXPECT_EQ(spriteset.GetImage(0).GetPixels()[255].alpha, 255);

    for (auto args : {std::vector<int>{0, 16, 1, 1, 1}, std::vector<int>{16, 16, -1, 1, 1},
                      std::vector<int>{16, 16, 0, 1, 1}}) {
        EXPECT_FALSE(spriteset.Create(args[0], args[1], args[2], args[3], args[4]));
    }
    // The refused calls above must not have changed the spriteset made first.
    EXPECT_EQ(spriteset.GetFrameWidth(), 16);
}

TEST(Spriteset, FrameEditing) {
    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Create(2, 2, 3, 2, 0));
    EXPECT_EQ(spriteset.GetNumFrames(0), 0);
    ASSERT_TRUE(spriteset.InsertFrame(0, 0));
    ASSERT_TRUE(spriteset.InsertFrame(0, 0));
    // Direction 0 has two frames by now, so position 3 lies beyond even the place for appending.
    EXPECT_FALSE(spriteset.InsertFrame(0, 3));
    // Directions are numbered 0 and 1, so 2 does not exist.
    EXPECT_FALSE(spriteset.InsertFrame(2, 0));
    EXPECT_TRUE(spriteset.InsertFrame(1, 0, SpriteFrame{2, 5}));
    // There are three images, so a frame may refer to 0, 1 or 2; the same limit holds for
    // SetFrameIndex below.
    EXPECT_FALSE(spriteset.InsertFrame(1, 0, SpriteFrame{3, 5}));
    EXPECT_EQ(spriteset.GetNumFrames(1), 1);
    EXPECT_EQ(spriteset.GetFrameDelay(1, 0), 5);
    EXPECT_TRUE(spriteset.SetFrameIndex(0, 1, 2));
    EXPECT_FALSE(spriteset.SetFrameIndex(0, 1, 3));
    EXPECT_TRUE(spriteset.SetFrameDelay(0, 0, 20));
    EXPECT_EQ(spriteset.GetFrameIndex(0, 1), 2);
    EXPECT_EQ(spriteset.GetFrameDelay(0, 0), 20);
    // Reading past the end gives 0, not the index 2 that the last frame holds.
    EXPECT_EQ(spriteset.GetFrameIndex(0, 9), 0);
    EXPECT_TRUE(spriteset.SetImage(1, CSurface(2, 2)));
    // A replacement image must have the frame size of 2 x 2.
    EXPECT_FALSE(spriteset.SetImage(1, CSurface(2, 3)));
}

TEST(Spriteset, SaveRefusesWhatItCannotStore) {
    struct Case {
        const char* what;
        void (*change)(CSpriteset&);
    };
    const Case cases[] = {
        {"direction without frames", [](CSpriteset& s) { s.Create(2, 2, 1, 2, 0); }},
        {"no directions", [](CSpriteset& s) { s.Create(2, 2, 1, 0, 0); }},
        {"frame too large", [](CSpriteset& s) { s.Create(4097, 1, 1, 1, 1); }},
        {"delay", [](CSpriteset& s) { s.SetFrameDelay(0, 0, 65536); }},
        {"negative base", [](CSpriteset& s) {
             s.SetBase(SpriteBase{-1, 0, 1, 1});
             s.CopyBaseToUnscaled();
         }},
        {"name", [](CSpriteset& s) { s.SetDirectionName(0, std::string(65535, 'n')); }},
    };
    for (const Case& c : cases) {
        CSpriteset spriteset;
        // Each case starts from a spriteset that can be saved, so the change alone causes the
        // refusal.
        ASSERT_TRUE(spriteset.Create(2, 2, 1, 1, 1));
        c.change(spriteset);
        MemoryFileSystem fs;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(spriteset.Save(fs, "out.rss")) << c.what;
        testing::internal::GetCapturedStdout();
        // The check has to come before the file is opened, because opening for writing replaces
        // the stored file on closing.
        EXPECT_TRUE(fs.opened_for_writing.empty()) << c.what;
    }

    CSpriteset spriteset;
    ASSERT_TRUE(spriteset.Create(2, 2, 1, 1, 1));
    MemoryFileSystem fs;
    // Nothing is wrong with this spriteset. Writes stop after 130 bytes, so Save has to notice a
    // failure while it is writing.
    fs.write_limit = 130;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(spriteset.Save(fs, "out.rss"));
    testing::internal::GetCapturedStdout();
}

}  // namespace
