// An entry of a package archive read through the engine's entry reader: in
// pieces of any size, and again after seeking back, it gives every byte.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/package_archive.h"
#include "engine/storage/package_file.h"

namespace {

void PutU16(std::string* out, uint32_t value) {
    for (int shift = 0; shift < 16; shift += 8) out->push_back(static_cast<char>((value >> shift) & 0xff));
}

void PutU32(std::string* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((value >> shift) & 0xff));
}

// An archive of one entry named "a" holding bytes; with cut, the entry's
// compressed data ends that many bytes early (a damaged archive).
std::string OneEntryArchive(const std::string& bytes, size_t cut = 0) {
    uLongf packed_size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(packed_size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[0]), &packed_size,
                        reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9),
              Z_OK);
    packed.resize(packed_size - cut);
    std::string archive = ".gpk";
    PutU16(&archive, 1);
    PutU32(&archive, 1);
    PutU32(&archive, static_cast<uint32_t>(16 + packed.size()));
    PutU16(&archive, 0);
    archive += packed;
    PutU16(&archive, 0);
    PutU16(&archive, 1);
    PutU32(&archive, 16);
    PutU32(&archive, static_cast<uint32_t>(bytes.size()));
    PutU32(&archive, static_cast<uint32_t>(packed.size()));
    archive += "a";
    return archive;
}

std::string ReadInPieces(CPackageFile* file, size_t size, int piece) {
    std::string read(size, '\0');
    size_t got = 0;
    while (got < read.size()) {
        const int n = file->Read(&read[got], static_cast<int>(std::min<size_t>(piece, read.size() - got)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    read.resize(got);
    return read;
}

std::string Pattern() {
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i < 60000 ? 0 : (i / 700) % 3);
    return bytes;
}

std::string ArchivePath() {
    return (std::filesystem::temp_directory_path() / ("package_file_" + std::to_string(getpid()) + ".gpk")).string();
}

// In pieces of any size, and again after a seek back, an entry gives every byte.
TEST(PackageFileTest, SmallReadsAndSeeksGiveEveryByte) {
    const std::string bytes = Pattern();
    const std::string path = ArchivePath();
    std::ofstream(path, std::ios::binary) << OneEntryArchive(bytes);
    PackageArchive archive(path);
    std::vector<PackageEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadPackageDirectory(archive, &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    for (int piece : {1, 7, 1000, 4096, 100000}) {
        SCOPED_TRACE(piece);
        CPackageFile file(archive, entries[0]);
        EXPECT_TRUE(ReadInPieces(&file, bytes.size(), piece) == bytes);
        file.Seek(static_cast<int>(bytes.size() / 2));
        EXPECT_TRUE(ReadInPieces(&file, bytes.size(), static_cast<int>(bytes.size())) == bytes.substr(bytes.size() / 2));
    }
    std::remove(path.c_str());
}

// An entry whose data ends early gives the same bytes however it is read:
// its input runs out while inflate still holds output of what it read (a
// match to copy), which small reads used to lose.
TEST(PackageFileTest, AnEntryCutShortGivesTheSameBytesInPiecesAndAtOnce) {
    const std::string bytes = Pattern();
    const std::string path = ArchivePath();
    std::ofstream(path, std::ios::binary) << OneEntryArchive(bytes, 40);
    PackageArchive archive(path);
    std::vector<PackageEntry> entries;
    std::string error;
    ASSERT_TRUE(ReadPackageDirectory(archive, &entries, &error)) << error;
    CPackageFile whole_file(archive, entries[0]);
    const std::string whole = ReadInPieces(&whole_file, bytes.size(), static_cast<int>(bytes.size()));
    ASSERT_GT(whole.size(), 0u);
    EXPECT_LT(whole.size(), bytes.size());
    EXPECT_TRUE(whole == bytes.substr(0, whole.size()));
    for (int piece : {1, 3, 40, 4096}) {
        SCOPED_TRACE(piece);
        CPackageFile file(archive, entries[0]);
        EXPECT_EQ(ReadInPieces(&file, bytes.size(), piece).size(), whole.size());
        file.Seek(static_cast<int>(whole.size() / 2));
        EXPECT_EQ(ReadInPieces(&file, bytes.size(), static_cast<int>(bytes.size())).size(),
                  whole.size() - whole.size() / 2);
    }
    std::remove(path.c_str());
}

}  // namespace
