/*
 * Round-trips data through deflate and inflate at three levels: byte arrays in memory, files under
 * a game's "other" folder, and one pair of stdio streams. The array tests hold apart two kinds of
 * null result: a refusal by size or bad data leaves the error text empty, while a failed
 * allocation fills it. The file tests depend on their fixture, which makes a temporary folder the
 * working directory, because the paths involved are relative to it. Those tests read the failure
 * flag and error text for refusals and the zlib code for broken streams.
 */
#include "engine/storage/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/scoped_memory_limit.h"

namespace fs = std::filesystem;

namespace {

using Array = std::unique_ptr<ByteArray>;

// The length is passed on its own, so zero bytes inside the text survive. The returned array owns
// the raw pointer that FromBytes hands back.
Array FromText(const std::string& text) {
    return Array(ByteArray::FromBytes(text.data(), static_cast<int>(text.size())));
}

std::string Text(const ByteArray& array) { return array.ToString(); }

// Long runs compress to almost nothing; the varying tail keeps it honest.
std::string Sample(size_t size) {
    std::string text(size, '\0');
    // The first half stays zero. The shift changes the pattern every 128 bytes, so the tail is not
    // a plain 256-byte repeat: at i = 50000 the low bytes 0xB0 and 0x86 give 0x36.
    for (size_t i = size / 2; i < size; ++i) text[i] = static_cast<char>((i * 31) ^ (i >> 7));
    return text;
}

TEST(ByteArrayCompression, RoundTripsAtEveryLevel) {
    for (const std::string& text : {std::string(), std::string("abc"), Sample(100000)}) {
        // Levels -3 and 42 lie outside zlib's range of -1 to 9 and still have to give a usable
        // stream.
        for (int level : {-3, 0, 1, 6, 9, 42}) {
            std::string error;
            Array packed(DeflateBytes(*FromText(text), level, 0, &error));
            ASSERT_TRUE(packed) << level;
            // The extra 64 bytes keep the maximum above zero for the empty text, since 0 selects
            // the default maximum.
            Array unpacked(InflateBytes(*packed, static_cast<int>(text.size()) + 64, &error));
            ASSERT_TRUE(unpacked) << level;
            EXPECT_EQ(Text(*unpacked), text) << level;
        }
    }
}

TEST(ByteArrayCompression, MaximumSizes) {
    Array input = FromText(Sample(20000));
    const int bound = CompressionBound(input->Size());
    std::string error;
    EXPECT_TRUE(Array(DeflateBytes(*input, 6, bound, &error)));
    // The packed result would be far smaller than this, so the refusal shows that the maximum is
    // held against the worst-case bound and not against the final size.
    EXPECT_FALSE(Array(DeflateBytes(*input, 6, bound - 1, &error)));
    EXPECT_EQ(error, "");

    Array packed(DeflateBytes(*input, 9, 0, &error));
    ASSERT_TRUE(packed);
    const int packed_bound = CompressionBound(packed->Size());
    // Without this, the limit of packed_bound - 1 below could hold all 20000 bytes and its refusal
    // would prove nothing.
    ASSERT_LT(packed_bound, input->Size());
    // Inflates to more than the maximum (the default maximum included).
    EXPECT_FALSE(Array(InflateBytes(*packed, 0, &error)));
    EXPECT_FALSE(Array(InflateBytes(*packed, input->Size() - 1, &error)));
    EXPECT_FALSE(Array(InflateBytes(*packed, packed_bound - 1, &error)));
    EXPECT_EQ(error, "");
    // The maximum is inclusive: 19999 is refused above, 20000 is enough here.
    Array exact(InflateBytes(*packed, input->Size(), &error));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->Size(), input->Size());
}

TEST(ByteArrayCompression, CorruptInputGivesNull) {
    std::string error;
    Array packed(DeflateBytes(*FromText("some text to squeeze"), 6, 0, &error));
    // Bytes 0 and 1 are the zlib header, so flipping bits in byte 3 leaves the header valid and
    // damages the data behind it.
    packed->Set(3, packed->Data()[3] ^ 0x55);
    EXPECT_FALSE(Array(InflateBytes(*packed, 1000, &error)));
    EXPECT_FALSE(Array(InflateBytes(*FromText("not zlib at all"), 1000, &error)));
    EXPECT_EQ(error, "");
}

TEST(ByteArrayCompression, BuffersThatMemoryCannotHoldAreReported) {
    // Created before the limit drops, so that only the buffers under test have to be allocated
    // against it.
    Array input = FromText("abc");
    ScopedMemoryLimit limit(kTightAddressSpace);
    ASSERT_TRUE(limit.active());
    std::string error;
    // Three bytes of input need almost no room, so the failure shows that the buffer is sized by
    // the maximum: 2147483647 bytes against a limit of 1073741824.
    EXPECT_FALSE(Array(DeflateBytes(*input, 6, INT_MAX, &error)));
    EXPECT_EQ(error, "Failed to allocate 2147483647 bytes for ByteArray deflation");
    // "abc" is no zlib stream, yet the allocation is what gets reported, so the buffer is
    // requested before the data is judged.
    EXPECT_FALSE(Array(InflateBytes(*input, INT_MAX, &error)));
    EXPECT_EQ(error, "Failed to allocate 2147483647 bytes for ByteArray inflation");
}

// Each test runs inside a fresh game folder.
class GameFileCompression : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be read before the working directory changes, or TearDown could not go back.
        saved_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("talvek_compression_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "other");
        fs::current_path(folder_);
    }
    void TearDown() override {
        // Leaves the folder first, so the process is not left in a working directory that no
        // longer exists.
        fs::current_path(saved_);
        fs::remove_all(folder_);
    }

    // What the engine's OpenRawGameFile does for a writeable name.
    static bool CreateRaw(const std::string& name) {
        fs::create_directories("other");
        // Mode "wb" empties an existing file, which is what would destroy a source copied onto
        // itself.
        std::FILE* file = std::fopen(("other/" + name).c_str(), "wb");
        if (file == nullptr) return false;
        std::fclose(file);
        return true;
    }

    static void Put(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Get(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, just like an empty one.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    fs::path saved_;
    fs::path folder_;
};

TEST_F(GameFileCompression, DeflateThenInflateGivesTheBytesBack) {
    // Mixed data over many buffers, a megabyte that packs into a few hundred
    // bytes, and an empty file.
    for (const std::string& content : {Sample(300000), std::string(1 << 20, '\0'), std::string()}) {
        // Each round reuses the same three names, so the last, empty round also shows that the
        // megabyte before it was truncated away.
        Put("other/original.bin", content);
        GameFileResult packed = DeflateGameFile("original.bin", "packed.z", 9, CreateRaw);
        ASSERT_FALSE(packed.failed) << packed.error;
        EXPECT_EQ(packed.code, 0);
        GameFileResult unpacked = InflateGameFile("packed.z", "copy.bin", CreateRaw);
        ASSERT_FALSE(unpacked.failed) << unpacked.error;
        EXPECT_EQ(unpacked.code, 0);
        EXPECT_TRUE(Get("other/copy.bin") == content) << content.size();
    }
}

TEST_F(GameFileCompression, RefusesBeforeTouchingAnyFile) {
    Put("other/a.txt", "keep me");
    auto refuse = [](const std::string&) { return false; };
    struct Case {
        bool deflating;
        std::string source, destination;
        CreateRawGameFile create;
        std::string error;
    };
    // The spellings "./a.txt" and "../other/a.txt" reach the same file from "other", so paths must
    // be compared after normalising. "../../a.txt" is reported as invalid and not as missing, so
    // the path check comes before the search for the file.
    const Case cases[] = {
        {true, "a.txt", "a.txt", CreateRaw, "Cannot copy file onto itself: 'a.txt'"},
        {true, "a.txt", "./a.txt", CreateRaw, "Cannot copy file onto itself: 'a.txt'"},
        {false, "a.txt", "../other/a.txt", CreateRaw, "Cannot copy file onto itself: 'a.txt'"},
        {true, "missing.txt", "b.z", CreateRaw, "Source file not found: 'other/missing.txt'"},
        {true, "../../a.txt", "b.z", CreateRaw, "Invalid source path: 'other/../../a.txt'"},
        {true, "a.txt", "../../b.z", CreateRaw, "Invalid destination path: 'other/../../b.z'"},
        {true, "a.txt", "b.z", refuse, "Could not write to deflated file '../other/b.z'"},
        {false, "a.txt", "b.z", refuse, "Could not write to inflated file '../other/b.z'"},
    };
    for (const Case& c : cases) {
        GameFileResult result = c.deflating ? DeflateGameFile(c.source, c.destination, 6, c.create)
                                             : InflateGameFile(c.source, c.destination, c.create);
        EXPECT_TRUE(result.failed) << c.source << " -> " << c.destination;
        EXPECT_EQ(result.error, c.error);
    }
    EXPECT_EQ(Get("other/a.txt"), "keep me");
    EXPECT_FALSE(fs::exists("other/b.z"));
}

TEST_F(GameFileCompression, BrokenStreamsGiveZlibCodes) {
    Put("other/a.txt", Sample(50000));
    ASSERT_EQ(DeflateGameFile("a.txt", "a.z", 6, CreateRaw).code, 0);
    std::string packed = Get("other/a.z");
    Put("other/cut.z", packed.substr(0, packed.size() / 2));
    std::string corrupt = packed;
    corrupt[0] = 0;  // no zlib header
    Put("other/corrupt.z", corrupt);

    // Half a stream has a good header but runs out of input before its end mark, which zlib tells
    // apart from damaged data.
    EXPECT_EQ(InflateGameFile("cut.z", "out", CreateRaw).code, Z_BUF_ERROR);
    EXPECT_EQ(InflateGameFile("corrupt.z", "out", CreateRaw).code, Z_DATA_ERROR);
    // Plain text is no zlib stream either.
    EXPECT_LT(InflateGameFile("a.txt", "out", CreateRaw).code, 0);
}

TEST(FileStreams, ShortWriteGivesMinusOne) {
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::string content = Sample(10000);
    std::fwrite(content.data(), 1, content.size(), in);
    std::rewind(in);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer the write itself fails; otherwise the error could stay hidden until the
    // stream is flushed or closed.
    std::setvbuf(full, nullptr, _IONBF, 0);
    int pumps = 0;
    EXPECT_EQ(DeflateStream(in, full, 6, [&pumps] { ++pumps; }), -1);
    EXPECT_GT(pumps, 0);
    std::fclose(full);
    std::fclose(in);
}

}  // namespace
