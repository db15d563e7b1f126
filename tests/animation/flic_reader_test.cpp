// The FLIC reader on files built byte by byte: each chunk type, the ring
// frame, the header checks, and hostile packets that must neither touch
// memory outside the buffers nor loop without end.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/animation.h"
#include "tests/animation/flic_builder.h"
#include "tests/map/memory_file_system.h"

namespace flic_test {
namespace {

struct Opened {
    MemoryFileSystem fs;
    std::unique_ptr<IAnimation> animation;
};

std::unique_ptr<Opened> Open(const Bytes& file, const std::string& name = "a.flc") {
    auto opened = std::make_unique<Opened>();
    opened->fs.files[name] = file;
    opened->animation.reset(OpenAnimation(opened->fs, name));
    return opened;
}

// The next frame as RGBA, starting from a marker colour so that pixels a
// failed read leaves alone can be seen; *ok receives the read's result.
std::vector<PixelRGBA> Next(IAnimation& animation, std::vector<PixelRGBA>* pixels, bool* ok = nullptr) {
    pixels->resize(static_cast<size_t>(animation.GetWidth()) * animation.GetHeight(), PixelRGBA{1, 2, 3, 4});
    const bool read = animation.ReadNextFrameRGBA(pixels->data());
    if (ok != nullptr) *ok = read;
    return *pixels;
}

std::vector<int> Reds(const std::vector<PixelRGBA>& pixels) {
    std::vector<int> reds;
    for (const PixelRGBA& p : pixels) reds.push_back(p.red);
    return reds;
}

// A 256-colour chunk mapping index i to (i, 255 − i, 7): the red channel
// then shows the index.
Bytes IdentityPalette() {
    ColorPacket all{0, {}, 0};
    for (int i = 0; i < 256; ++i) all.colors.push_back({i, 255 - i, 7});
    return ColorChunk(kColor256, {all});
}

TEST(FlicReaderTest, ColourAndLiteralChunksMakeTheFirstFrame) {
    const Bytes file = FlicFile({}, {Frame({ColorChunk(kColor256, {{1, {{10, 20, 30}, {200, 100, 50}}}}),
                                            Chunk(kLiteral, {1, 2})})});
    auto opened = Open(file);
    ASSERT_NE(opened->animation, nullptr);
    IAnimation& a = *opened->animation;
    EXPECT_EQ(a.GetWidth(), 2);
    EXPECT_EQ(a.GetHeight(), 1);
    EXPECT_EQ(a.GetNumFrames(), 1);
    EXPECT_EQ(a.GetDelay(), 70);
    EXPECT_EQ(a.GetTicks(), 0);
    EXPECT_FALSE(a.IsDone());
    std::vector<PixelRGBA> pixels;
    bool ok = false;
    Next(a, &pixels, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pixels[0].red, 10);
    EXPECT_EQ(pixels[0].green, 20);
    EXPECT_EQ(pixels[0].blue, 30);
    EXPECT_EQ(pixels[0].alpha, 255);
    EXPECT_EQ(pixels[1].red, 200);
    EXPECT_EQ(pixels[1].blue, 50);
    EXPECT_TRUE(a.IsDone());

    // The same frame in blue, green, red, alpha order.
    auto again = Open(file);
    uint8_t bgra[8] = {};
    ASSERT_TRUE(again->animation->ReadNextFrameBGRA(bgra));
    EXPECT_EQ(std::vector<int>(bgra, bgra + 8), (std::vector<int>{30, 20, 10, 255, 50, 100, 200, 255}));
}

TEST(FlicReaderTest, SixtyFourLevelColoursAreScaledByFour) {
    auto opened = Open(FlicFile({}, {Frame({ColorChunk(kColor64, {{0, {{63, 1, 0}}}}), Chunk(kLiteral, {0, 0})})}));
    ASSERT_NE(opened->animation, nullptr);
    std::vector<PixelRGBA> pixels;
    Next(*opened->animation, &pixels);
    EXPECT_EQ(pixels[0].red, 252);
    EXPECT_EQ(pixels[0].green, 4);
    EXPECT_EQ(pixels[0].blue, 0);
}

// A 4 × 3 picture: frame 1 sets the palette and the indices 0 to 11; frame 2
// is the chunk under test.
struct DeltaCase {
    const char* name;
    Bytes chunk;
    std::vector<int> expected;
};

TEST(FlicReaderTest, EachDeltaChunkChangesThePixelsItNames) {
    const Bytes base = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::vector<DeltaCase> cases = {
        // First line 1, two lines. Line 1: skip 1, copy 9 8; skip 0, repeat 7
        // once. Line 2: skip 3, repeat 5 once.
        {"byte delta",
         Chunk(kByteDelta, {1, 0, 2, 0, /*line 1*/ 2, 1, 2, 9, 8, 0, 0xFF, 7, /*line 2*/ 1, 3, 0xFF, 5}),
         {0, 1, 2, 3, 4, 9, 8, 7, 8, 9, 10, 5}},
        // Per line a packet count, then: positive repeats, negative copies.
        {"byte run", Chunk(kByteRun, {1, 4, 3, /**/ 1, 0xFC, 1, 2, 3, 4, /**/ 2, 2, 9, 0xFE, 6, 5}),
         {3, 3, 3, 3, 1, 2, 3, 4, 9, 9, 6, 5}},
        // Two lines with packets: skip one line, set line 1's last pixel,
        // one packet copying a word; then line 2: skip 2, repeat a word once.
        {"word delta",
         Chunk(kWordDelta, {2, 0, /*skip 1*/ 0xFF, 0xFF, /*last*/ 0x42, 0x80, /*1 packet*/ 1, 0, 0, 1, 10, 11,
                            /*line 2*/ 1, 0, 2, 0xFF, 20, 21}),
         {0, 1, 2, 3, 10, 11, 6, 0x42, 8, 9, 20, 21}},
        {"black", Chunk(kBlack, {}), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"literal", Chunk(kLiteral, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // Unknown chunk types are skipped.
        {"unknown type", Chunk(18, {1, 2, 3}), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlicHeader header;
        header.width = 4;
        header.height = 3;
        auto opened = Open(FlicFile(header, {Frame({IdentityPalette(), Chunk(kLiteral, base)}), Frame({c.chunk})}));
        ASSERT_NE(opened->animation, nullptr);
        std::vector<PixelRGBA> pixels;
        EXPECT_EQ(Reds(Next(*opened->animation, &pixels)), std::vector<int>(base.begin(), base.end()));
        bool ok = false;
        EXPECT_EQ(Reds(Next(*opened->animation, &pixels, &ok)), c.expected);
        EXPECT_TRUE(ok);
    }
}

// Ten frames whose pixels show their number, then the ring frame (77).
Bytes TenFramesAndRing(bool fli) {
    std::vector<Bytes> frames;
    frames.push_back(Frame({IdentityPalette(), Chunk(kLiteral, {1, 1})}));
    for (int i = 2; i <= 10; ++i) frames.push_back(LiteralFrame({static_cast<uint8_t>(i), static_cast<uint8_t>(i)}));
    frames.push_back(LiteralFrame({77, 77}));
    FlicHeader header;
    header.fli = fli;
    header.frame_count = 10;
    return FlicFile(header, frames);
}

TEST(FlicReaderTest, TheRingFrameFollowsTheLastAndLeadsBackToFrameTwo) {
    // FLI files give no offsets: frame 2 must follow frame 1 there too.
    for (bool fli : {false, true}) {
        SCOPED_TRACE(fli ? "FLI" : "FLC");
        auto opened = Open(TenFramesAndRing(fli), fli ? "a.fli" : "a.flc");
        ASSERT_NE(opened->animation, nullptr);
        IAnimation& a = *opened->animation;
        EXPECT_FALSE(a.IsDone());
        std::vector<PixelRGBA> pixels;
        for (int frame = 1; frame <= 10; ++frame) {
            EXPECT_EQ(Reds(Next(a, &pixels)), std::vector<int>(2, frame));
            EXPECT_EQ(a.IsDone(), frame == 10);
        }
        EXPECT_EQ(Reds(Next(a, &pixels)), std::vector<int>(2, 77));  // 11th read: the ring frame
        EXPECT_FALSE(a.IsDone());
        EXPECT_EQ(Reds(Next(a, &pixels)), std::vector<int>(2, 2));  // 12th: frame 2 again
        EXPECT_EQ(Reds(Next(a, &pixels)), std::vector<int>(2, 3));
    }
}

TEST(FlicReaderTest, TheExtensionPicksTheReaderAndTheHeaderIsChecked) {
    const Bytes good = FlicFile({}, {LiteralFrame({0, 0})});
    FlicHeader deep;
    deep.depth = 16;
    FlicHeader huge;
    huge.width = 65535;
    huge.height = 65535;
    FlicHeader empty;
    empty.width = 0;
    const struct {
        const char* name;
        Bytes file;
        bool opens;
    } cases[] = {
        {"x.flc", good, true},
        {"x.fli", good, true},
        {"x.flic", good, true},
        {"x.FLC", good, false},  // letter case matters
        {".flc", good, false},   // the name must be longer than the extension
        {"x.gif", good, false},
        {"x.flc", FlicFile(deep, {LiteralFrame({0, 0})}), false},
        {"x.flc", FlicFile(huge, {}), false},  // checked before anything is allocated
        {"x.flc", FlicFile(empty, {}), false},
        {"x.flc", Bytes(good.begin(), good.begin() + 127), false},  // short header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(c.file, c.name)->animation != nullptr, c.opens);
    }
    MemoryFileSystem nothing;
    EXPECT_EQ(OpenAnimation(nothing, "missing.flc"), nullptr);
}

// Frames that cannot be read report false and leave the pixels alone; the
// animation moves on and plays again after its ring frame.
TEST(FlicReaderTest, AFrameThatCannotBeReadIsReportedAndKeepsThePixels) {
    const Bytes first = Frame({IdentityPalette(), Chunk(kLiteral, {5, 6})});
    const struct {
        const char* name;
        Bytes second;
    } cases[] = {
        {"size below the frame header", Frame({}, 8)},
        {"size beyond the file", Frame({Chunk(kLiteral, {1, 1})}, 100000)},
        {"truncated frame header", Bytes{20, 0, 0, 0, 0xFA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlicHeader header;
        header.frame_count = 2;
        auto opened = Open(FlicFile(header, {first, c.second}));
        ASSERT_NE(opened->animation, nullptr);
        IAnimation& a = *opened->animation;
        std::vector<PixelRGBA> pixels;
        bool ok = false;
        Next(a, &pixels, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(Reds(pixels), (std::vector<int>{5, 6}));
        ok = a.ReadNextFrameRGBA(pixels.data());  // into the same buffer
        EXPECT_FALSE(ok);
        EXPECT_EQ(Reds(pixels), (std::vector<int>{5, 6}));
    }
}

// Hostile chunks on a 4 × 2 picture whose frame 1 is indices 0 to 7. Each
// must end with the pixels it may change and nothing else.
TEST(FlicReaderTest, HostilePacketsStayInsideTheBuffers) {
    const Bytes base = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<int> unchanged(base.begin(), base.end());
    ColorPacket past_end{250, {}};
    for (int i = 0; i < 10; ++i) past_end.colors.push_back({100 + i, 0, 0});
    const std::vector<DeltaCase> cases = {
        // Skip 250, ten colours: 250 to 255 are set, the rest is dropped,
        // and a later packet cannot reach past the end either.
        {"colour packet past the palette",
         Frame({ColorChunk(kColor256, {past_end, {10, {{1, 1, 1}}}}), Chunk(kLiteral, {250, 255, 0, 1, 2, 3, 4, 5})}),
         {100, 105, 0, 1, 2, 3, 4, 5}},
        {"byte run past its line", Frame({Chunk(kByteRun, {1, 100, 9, /**/ 1, 0x80, 1, 2, 3, 4, 5, 6})}),
         {9, 9, 9, 9, 1, 2, 3, 4}},
        {"byte run cut short", Frame({Chunk(kByteRun, {1, 0xFC, 1, 2})}), {1, 2, 2, 3, 4, 5, 6, 7}},
        {"byte run of zero counts", Frame({Chunk(kByteRun, {1, 0, 0, 0, 0, 0, 0})}), unchanged},
        {"byte run chunk longer than the frame", Frame({Chunk(kByteRun, {1, 2, 8}, 70000)}), {8, 8, 2, 3, 4, 5, 6, 7}},
        {"byte delta below the picture", Frame({Chunk(kByteDelta, {0xE8, 0x03, 5, 0, 1, 0, 1, 9})}), unchanged},
        {"byte delta past its line", Frame({Chunk(kByteDelta, {0, 0, 1, 0, 2, 3, 3, 9, 9, 9, 200, 0xFF, 1})}),
         {0, 1, 2, 9, 4, 5, 6, 7}},
        {"byte delta with more lines than data", Frame({Chunk(kByteDelta, {0, 0, 0xFF, 0xFF, 1, 0, 1, 7})}),
         {7, 1, 2, 3, 4, 5, 6, 7}},
        {"word delta skipping past the bottom", Frame({Chunk(kWordDelta, {5, 0, 0x00, 0xC0, 1, 0, 0, 1, 9, 9})}),
         unchanged},
        {"word delta past its line", Frame({Chunk(kWordDelta, {1, 0, 2, 0, 2, 3, 9, 9, 9, 9, 9, 9, 250, 0xFF, 1, 1})}),
         {0, 1, 9, 9, 4, 5, 6, 7}},
        {"word delta with more lines than data", Frame({Chunk(kWordDelta, {0xFF, 0x7F, 1, 0, 0, 1, 3, 3})}),
         {3, 3, 2, 3, 4, 5, 6, 7}},
        {"word delta with an undefined word", Frame({Chunk(kWordDelta, {1, 0, 0x00, 0x40, 1, 0, 0, 1, 9, 9})}), unchanged},
        {"literal cut short", Frame({Chunk(kLiteral, {7, 7, 7})}), {7, 7, 7, 3, 4, 5, 6, 7}},
        // A chunk that does not advance ends the frame, however many chunks
        // the frame header promises.
        {"chunk of size zero", Frame({Chunk(kBlack, {}, 0)}, -1, 65535), unchanged},
        {"more chunks promised than present", Frame({Chunk(kBlack, {})}, -1, 65535), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlicHeader header;
        header.width = 4;
        header.height = 2;
        auto opened = Open(FlicFile(header, {Frame({IdentityPalette(), Chunk(kLiteral, base)}), c.chunk}));
        ASSERT_NE(opened->animation, nullptr);
        std::vector<PixelRGBA> pixels;
        Next(*opened->animation, &pixels);
        EXPECT_EQ(Reds(Next(*opened->animation, &pixels)), c.expected);
    }
}

}  // namespace
}  // namespace flic_test
