// The MNG and JNG reader through libmng on files written at test time.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/graphics/animation.h"
#include "engine/graphics/mng_loops.h"
#include "engine/storage/default_file_system.h"
#include "tests/animation/mng_builder.h"
#include "tests/map/memory_file_system.h"

namespace mng_test {
namespace {

constexpr PixelRGBA kRed = {255, 0, 0, 255};
constexpr PixelRGBA kBlue = {0, 0, 255, 255};

struct Opened {
    MemoryFileSystem fs;
    std::unique_ptr<IAnimation> animation;
};

std::unique_ptr<Opened> Open(const Bytes& file, const std::string& name) {
    auto opened = std::make_unique<Opened>();
    opened->fs.files[name] = file;
    opened->animation.reset(OpenAnimation(opened->fs, name));
    return opened;
}

// A 3 × 2 MNG of a red frame and a blue frame, 100 ticks a second.
Bytes TwoFrameMng() {
    return Concat({kMngSignature, Mhdr(3, 2, 100, 2, 2), PngImage(3, 2, std::vector<PixelRGBA>(6, kRed)),
                   PngImage(3, 2, std::vector<PixelRGBA>(6, kBlue)), Chunk("MEND", {})});
}

std::string Colors(const std::vector<PixelRGBA>& pixels) {
    std::string text;
    for (const PixelRGBA& p : pixels)
        text += std::to_string(p.red) + "," + std::to_string(p.green) + "," + std::to_string(p.blue) + "," +
                std::to_string(p.alpha) + " ";
    return text;
}

// Reads one frame; the pixels and whether the read succeeded.
std::vector<PixelRGBA> Next(IAnimation& a, bool* ok) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(a.GetWidth()) * a.GetHeight(), PixelRGBA{1, 2, 3, 4});
    *ok = a.ReadNextFrameRGBA(pixels.data());
    return pixels;
}

std::string Same(PixelRGBA color, size_t count) { return Colors(std::vector<PixelRGBA>(count, color)); }

TEST(MngReaderTest, TwoFramesPlayThenTheAnimationIsDoneAndStartsOver) {
    auto opened = Open(TwoFrameMng(), "a.mng");
    ASSERT_NE(opened->animation, nullptr);
    IAnimation& a = *opened->animation;
    EXPECT_EQ(a.GetWidth(), 3);
    EXPECT_EQ(a.GetHeight(), 2);
    EXPECT_EQ(a.GetNumFrames(), 2);
    EXPECT_EQ(a.GetPlaytime(), 2);
    EXPECT_EQ(a.GetTicks(), 100);
    EXPECT_FALSE(a.IsDone());
    bool ok = false;
    EXPECT_EQ(Colors(Next(a, &ok)), Same(kRed, 6));
    EXPECT_TRUE(ok);
    EXPECT_GT(a.GetDelay(), 0);  // libmng waits before the next frame
    EXPECT_FALSE(a.IsDone());
    EXPECT_EQ(Colors(Next(a, &ok)), Same(kBlue, 6));
    EXPECT_FALSE(a.IsDone());
    // The wait after the last frame ends the animation: the picture stays.
    EXPECT_EQ(Colors(Next(a, &ok)), Same(kBlue, 6));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(a.IsDone());
    // And the next read starts over.
    EXPECT_EQ(Colors(Next(a, &ok)), Same(kRed, 6));
    EXPECT_TRUE(ok);
    uint8_t bgra[24];
    ASSERT_TRUE(a.ReadNextFrameBGRA(bgra));
    EXPECT_EQ(std::vector<int>(bgra, bgra + 4), (std::vector<int>{255, 0, 0, 255}));  // blue first
}

// Baseline JPEG data of a width × height picture in one colour.
Bytes Jpeg(int width, int height, PixelRGBA color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return {};
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.red, color.green, color.blue, color.alpha));
    Bytes buffer(65536);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const bool saved = IMG_SaveJPG_RW(surface, stream, 0, 95) == 0;
    buffer.resize(saved ? static_cast<size_t>(SDL_RWtell(stream)) : 0);
    SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    return buffer;
}

TEST(MngReaderTest, AJngPictureDecodesThroughLibmngsJpegSupport) {
    const PixelRGBA color = {200, 40, 60, 255};
    const Bytes jpeg = Jpeg(8, 8, color);
    ASSERT_FALSE(jpeg.empty()) << IMG_GetError();
    auto opened = Open(Concat({kJngSignature, JngImage(8, 8, jpeg)}), "a.jng");
    ASSERT_NE(opened->animation, nullptr) << "libmng was built without JPEG support?";
    IAnimation& a = *opened->animation;
    EXPECT_EQ(a.GetWidth(), 8);
    EXPECT_EQ(a.GetHeight(), 8);
    bool ok = false;
    const std::vector<PixelRGBA> pixels = Next(a, &ok);
    EXPECT_TRUE(ok);
    for (const PixelRGBA& p : {pixels.front(), pixels[27], pixels.back()}) {
        EXPECT_NEAR(p.red, color.red, 8);
        EXPECT_NEAR(p.green, color.green, 8);
        EXPECT_NEAR(p.blue, color.blue, 8);
        EXPECT_EQ(p.alpha, 255);
    }
}

TEST(MngReaderTest, FilesLibmngRefusesDoNotOpen) {
    const Bytes good = TwoFrameMng();
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"not an MNG at all", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"empty", Bytes{}},
        {"a frame too big to hold", Concat({kMngSignature, Mhdr(60000, 60000, 100), Chunk("MEND", {})})},
        {"a zero frame size", Concat({kMngSignature, Mhdr(0, 0, 100), Chunk("MEND", {})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Open(c.file, "a.mng")->animation, nullptr);
    }
    // libmng takes a file cut inside its second image and plays what is
    // there.
    auto cut = Open(Bytes(good.begin(), good.end() - 40), "a.mng");
    if (cut->animation != nullptr) {
        bool ok = false;
        Next(*cut->animation, &ok);
        Next(*cut->animation, &ok);
    }
    MemoryFileSystem nothing;
    EXPECT_EQ(OpenAnimation(nothing, "missing.mng"), nullptr);
}

// Loops are bounded before libmng plays them: a billion turns of nothing
// end, and a loop meant to run for ever of a frame with a delay still plays.
TEST(MngReaderTest, LoopsOfManyTurnsEnd) {
    const Bytes empty_loop = Concat({kMngSignature, Mhdr(2, 2, 10), Chunk("LOOP", {0, 0x49, 0x45, 0x4E, 0x44}),
                                     Chunk("ENDL", {0}), Chunk("MEND", {})});
    auto empty = Open(empty_loop, "a.mng");
    ASSERT_NE(empty->animation, nullptr);
    bool ok = false;
    Next(*empty->animation, &ok);
    EXPECT_TRUE(empty->animation->IsDone());

    // libmng plays loops through while reading, to count the frames.
    const Bytes long_loop = Concat({kMngSignature, Mhdr(2, 2, 10), Chunk("LOOP", {0, 0x07, 0, 0, 3}),
                                    PngImage(2, 2, std::vector<PixelRGBA>(4, kRed)), Chunk("ENDL", {0}),
                                    Chunk("MEND", {})});
    auto read = Open(long_loop, "a.mng");
    ASSERT_NE(read->animation, nullptr);
    EXPECT_EQ(Colors(Next(*read->animation, &ok)), Same(kRed, 4));

    const Bytes nested = Concat({kMngSignature, Mhdr(2, 2, 1000), Chunk("LOOP", {0, 0x7F, 0xFF, 0xFF, 0xFF}),
                                 Chunk("LOOP", {1, 0x7F, 0xFF, 0xFF, 0xFF}),
                                 PngImage(2, 2, std::vector<PixelRGBA>(4, kBlue)), Chunk("ENDL", {1}),
                                 Chunk("ENDL", {0}), Chunk("MEND", {})});
    auto forever = Open(nested, "a.mng");
    ASSERT_NE(forever->animation, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Colors(Next(*forever->animation, &ok)), Same(kBlue, 4));
        EXPECT_TRUE(ok);
        EXPECT_FALSE(forever->animation->IsDone());
    }
}

// A magnification up to the last object number (65535) would never end in
// libmng, which counts objects in 16 bits: the file opens and plays.
TEST(MngReaderTest, AMagnificationUpToTheLastObjectEnds) {
    const Bytes magnified = Concat({kMngSignature, Mhdr(2, 2, 10), Chunk("MAGN", {0x00, 0xfc, 0xff, 0xff, 0x02}),
                                    PngImage(2, 2, std::vector<PixelRGBA>(4, kRed)), Chunk("MEND", {})});
    auto opened = Open(magnified, "a.mng");
    ASSERT_NE(opened->animation, nullptr);
    bool ok = false;
    EXPECT_EQ(Colors(Next(*opened->animation, &ok)), Same(kRed, 4));
}

// A loop of frames without delays never waits for the timer; one read still
// ends (with a failure) instead of playing on for ever.
TEST(MngReaderTest, AnEndlessLoopWithoutDelaysEndsTheRead) {
    // Framing mode 1 with a default delay of 0, then a loop of 2^31 - 1
    // iterations around one image.
    const Bytes no_delays = Chunk("FRAM", {1, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    const Bytes loop = Chunk("LOOP", {0, 0x7F, 0xFF, 0xFF, 0xFF});
    auto opened = Open(Concat({kMngSignature, Mhdr(4, 4, 1000), no_delays, loop,
                              PngImage(4, 4, std::vector<PixelRGBA>(16, kRed)), Chunk("ENDL", {0}), Chunk("MEND", {})}),
                       "a.mng");
    ASSERT_NE(opened->animation, nullptr);
    for (int i = 0; i < 2; ++i) {
        bool ok = true;
        // A failed read leaves the pixels as they were.
        EXPECT_EQ(Colors(Next(*opened->animation, &ok)), Same(PixelRGBA{1, 2, 3, 4}, 16));
        EXPECT_FALSE(ok);
        EXPECT_TRUE(opened->animation->IsDone());
    }
}

// Image sizes libmng would compute in 32 bits, wrapping to a small buffer it
// then reads past (found by the fuzzer): refused before libmng sees them.
TEST(MngReaderTest, ImagesTooLargeForAnAnimationAreRefused) {
    const Bytes small = PngImage(2, 2, std::vector<PixelRGBA>(4, kRed));
    const Bytes after_ihdr(small.begin() + 25, small.end());  // the IDAT and IEND chunks
    Bytes huge_header = U32s({131072, 131072});
    huge_header.insert(huge_header.end(), {8, 6, 0, 0, 0});
    const Bytes huge = Concat({Chunk("IHDR", huge_header), after_ihdr});
    const std::pair<const char*, Bytes> cases[] = {
        {"huge image", Concat({kMngSignature, Mhdr(2, 512, 10), huge, Chunk("MEND", {})})},
        {"huge image in a loop",
         Concat({kMngSignature, Mhdr(2, 512, 10), Chunk("LOOP", {0, 0, 0, 0, 3}), huge, Chunk("ENDL", {0}),
                 Chunk("MEND", {})})},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MngImagesFit(file));
        EXPECT_EQ(Open(file, "a.mng")->animation, nullptr);
    }
    // An image larger than the frame but within the limits still plays.
    auto opened = Open(Concat({kMngSignature, Mhdr(2, 2, 10), PngImage(64, 64, std::vector<PixelRGBA>(4096, kRed)),
                               Chunk("MEND", {})}),
                       "a.mng");
    ASSERT_NE(opened->animation, nullptr);
    bool ok = false;
    EXPECT_EQ(Colors(Next(*opened->animation, &ok)), Colors(std::vector<PixelRGBA>(4, kRed)));
    EXPECT_TRUE(ok);

    // Magnification (MAGN: objects 1 to 1, method 1, then the factors) of
    // the largest image: twice fits, 65535 times does not.
    const auto magnified = [&](uint8_t high, uint8_t low) {
        return Concat({kMngSignature, Mhdr(2, 2, 10), small, Chunk("MAGN", {0, 1, 0, 1, 1, high, low, high, low}),
                       Chunk("MEND", {})});
    };
    EXPECT_TRUE(MngImagesFit(magnified(0, 2)));
    EXPECT_FALSE(MngImagesFit(magnified(0xFF, 0xFF)));
}

// The fuzz corpus holds real files: each loads from the disk as a game's
// animation would and shows its first frames.
TEST(MngReaderTest, TheFuzzCorpusFilesLoad) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TALVEK_FUZZ_CORPUS) + "/mng")) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++files;
        std::unique_ptr<IAnimation> animation(OpenAnimation(GetHostFileSystem(), path.c_str()));
        ASSERT_NE(animation, nullptr);
        EXPECT_GT(animation->GetWidth(), 0);
        EXPECT_GT(animation->GetHeight(), 0);
        bool ok = false;
        const std::vector<PixelRGBA> first = Next(*animation, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(first[0].red, 255) << "the first frame is red";
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace mng_test
