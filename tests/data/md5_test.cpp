/*
 * Checks the hex digests of memory against published values, then uses the memory digest as the
 * yardstick for the file digest. The second test therefore means something only while the first
 * one passes.
 */
#include "engine/storage/md5.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/map/memory_file_system.h"

namespace {

// The test suite published with the algorithm.
const struct {
    const char* text;
    const char* digest;
} kPublished[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, PublishedDigestsOfMemory) {
    for (const auto& test : kPublished) {
        std::string hex;
        // The length excludes the terminating zero. The 80-digit text is longer than one 64-byte
        // MD5 block, so it also covers carrying state between blocks.
        ASSERT_TRUE(Md5Hex(test.text, std::string(test.text).size(), &hex));
        EXPECT_EQ(hex, test.digest) << '"' << test.text << '"';
    }
}

TEST(Md5, FileDigestEqualsMemoryDigestAcrossBlocks) {
    std::string content;
    // The values wrap at 256, and 10000 bytes make 156 full blocks plus 16 bytes, so the file ends
    // inside a block.
    for (int i = 0; i < 10000; ++i) content += static_cast<char>(i * 7);
    MemoryFileSystem files;
    files.files["big"] = std::vector<uint8_t>(content.begin(), content.end());
    files.files["empty"] = {};

    for (const char* name : {"big", "empty"}) {
        std::unique_ptr<IFile> file(files.Open(name, FILE_READ));
        std::string from_file, from_memory;
        ASSERT_TRUE(Md5HexOfFile(*file, &from_file));
        // Refers to the very bytes that the file was opened on, so both digests cover the same
        // content.
        const std::vector<uint8_t>& bytes = files.files[name];
        ASSERT_TRUE(Md5Hex(bytes.data(), bytes.size(), &from_memory));
        EXPECT_EQ(from_file, from_memory) << name;
    }
}

}  // namespace
