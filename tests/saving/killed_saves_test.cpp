// A process killed while it saves must leave every kind of game file either
// as it was or as it was to become, never cut short: a child saves two
// versions of one file in turn, over and over, and is killed at a random
// moment, a hundred times per kind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/map/map.h"
#include "engine/map/spriteset.h"
#include "engine/map/tileset.h"
#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"
#include "engine/storage/temporary_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 100;

// Pixels that do not compress away, different for each seed.
void Noise(CSurface& surface, uint32_t seed) {
    PixelRGBA* pixels = surface.GetPixels();
    // The width is cast before the multiplication, so the product is formed in size_t and cannot
    // overflow int on a large surface.
    const size_t count = static_cast<size_t>(surface.GetWidth()) * static_cast<size_t>(surface.GetHeight());
    for (size_t i = 0; i < count; ++i) {
        // A linear congruential step: unsigned arithmetic wraps modulo 2^32, so the same seed
        // gives the same pixels in every process. The low byte of such a sequence repeats after
        // 256 steps, which is why the colours are taken from the three upper bytes.
        seed = seed * 1664525u + 1013904223u;
        pixels[i] = PixelRGBA{static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                              static_cast<uint8_t>(seed >> 8), 255};
    }
}

// The way a game writes a raw file: piece by piece, then close.
bool SaveRawFile(int version, const std::string& path) {
    std::unique_ptr<IFile> file(GetHostFileSystem().Open(path.c_str(), FILE_WRITE));
    if (!file) return false;
    // Sixteen pieces of 65536 bytes make a file of 1048576 bytes, all 'a' for version 0 and all
    // 'b' for version 1, so a short or mixed file equals neither.
    const std::string piece(1 << 16, static_cast<char>('a' + version));
    for (int i = 0; i < 16; ++i) {
        if (file->Write(piece.data(), static_cast<int>(piece.size())) != static_cast<int>(piece.size())) return false;
    }
    return true;  // closing commits
}

bool SaveSurface(int version, const std::string& path) {
    // Both surfaces are built on the first call and kept. The test saves before it forks, so a
    // child inherits them ready and spends its time saving, not drawing.
    static const CSurface versions[2] = {[] {
                                             CSurface s(256, 256);
                                             Noise(s, 1);
                                             return s;
                                         }(),
                                         [] {
                                             CSurface s(256, 256);
                                             Noise(s, 2);
                                             return s;
                                         }()};
    return WriteImageFile(versions[version], path);
}

// Builds a version on first use and returns the kept one afterwards; version must be 0 or 1, as it
// indexes the array. The other cached kinds work the same way.
const CSpriteset& SpritesetVersion(int version) {
    static std::unique_ptr<CSpriteset> versions[2];
    if (!versions[version]) {
        versions[version] = std::make_unique<CSpriteset>();
        CSpriteset& spriteset = *versions[version];
        spriteset.Create(32, 32, 64, 4, 4);
        // Version 0 uses seeds from 0 and version 1 seeds from 100, so the two share no seed as
        // long as there are at most 100 images.
        for (int i = 0; i < spriteset.GetNumImages(); ++i) Noise(spriteset.GetImage(i), 100 * version + i);
    }
    return *versions[version];
}

bool SaveSpriteset(int version, const std::string& path) {
    return SpritesetVersion(version).Save(GetHostFileSystem(), path.c_str());
}

// Repaints every tile the set holds after appending, each with a seed of its own counted up from
// the given one.
void FillTileset(CTileset& tileset, int tiles, uint32_t seed) {
    tileset.AppendTiles(tiles);
    for (int i = 0; i < tileset.GetNumTiles(); ++i) Noise(tileset.GetTile(i).image, seed + i);
}

const CTileset& TilesetVersion(int version) {
    static std::unique_ptr<CTileset> versions[2];
    if (!versions[version]) {
        versions[version] = std::make_unique<CTileset>();
        FillTileset(*versions[version], 512, 1000 * version);
    }
    return *versions[version];
}

bool SaveTileset(int version, const std::string& path) {
    return TilesetVersion(version).Save(GetHostFileSystem(), path.c_str());
}

const CMap& MapVersion(int version) {
    static std::unique_ptr<CMap> versions[2];
    if (!versions[version]) {
        versions[version] = std::make_unique<CMap>();
        CMap& map = *versions[version];
        // Seeds start at 7 or 8, so each tile slot holds a different image in the two maps.
        FillTileset(map.tileset, 128, 7 + version);
        map.layers.resize(2);
        for (CLayer& layer : map.layers) {
            // The formula below stays within the 128 tiles appended above. At x = 10, y = 5 it
            // gives 135 % 128 = 7 for version 0 and 8 for version 1.
            layer.Resize(200, 200);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) layer.SetTile(x, y, (x * 7 + y * 13 + version) % 128);
        }
    }
    return *versions[version];
}

bool SaveMap(int version, const std::string& path) { return MapVersion(version).Save(GetHostFileSystem(), path.c_str()); }

bool SaveKeyValueFile(int version, const std::string& path) {
    static std::unique_ptr<ConfigFile> versions[2];
    if (!versions[version]) {
        versions[version] = std::make_unique<ConfigFile>();
        // Entry 5 holds 5 in version 0 and 10 in version 1; only entry 0 is the same in both.
        for (int i = 0; i < 20000; ++i)
            versions[version]->WriteInt("slot", "entry" + std::to_string(i), i * (version + 1));
    }
    return versions[version]->Save(GetHostFileSystem(), path);
}

struct SaveKind {
    const char* name;
    const char* file;
    // Must write the same bytes each time it is given the same version, since the test compares
    // whole files with the first save of each.
    bool (*save)(int version, const std::string& path);
};

// GoogleTest finds this by its name and prints the parameter with it; otherwise it would dump the
// bytes of the struct.
void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

const SaveKind kKinds[] = {
    {"raw_file", "journal.bin", SaveRawFile},   {"surface_png", "picture.png", SaveSurface},
    {"spriteset", "hero.rss", SaveSpriteset},   {"tileset", "tiles.rts", SaveTileset},
    {"map", "town.rmp", SaveMap},               {"key_value_file", "game.sav", SaveKeyValueFile},
};

// A file that cannot be opened reads as an empty string, so a lost file shows up as a mismatch.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

int CountTemporaryFiles(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += IsTemporaryFileName(entry.path().filename());
    return count;
}

class KilledSaveTest : public ::testing::TestWithParam<SaveKind> {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a modifiable string, and folder_
        // is set only once that has worked.
        std::string pattern = (fs::temp_directory_path() / "talvek-killed-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_P(KilledSaveTest, OldOrNewFileIsWholeAfterEveryKill) {
    const SaveKind& kind = GetParam();
    const std::string path = (folder_ / kind.file).string();
    std::string versions[2];
    // Counts down so that version 0 is on disk when the first child starts with version 1.
    for (int version = 1; version >= 0; --version) {
        ASSERT_TRUE(kind.save(version, path));
        versions[version] = ReadWhole(path);
    }
    ASSERT_NE(versions[0], versions[1]);
    // Kills land anywhere within a few saves of the start.
    const auto started = std::chrono::steady_clock::now();
    // Times a third save, when both versions are already built, so the measure covers saving
    // alone.
    ASSERT_TRUE(kind.save(0, path));
    const auto one_save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(20240611);
    // For a save of 4 ms the delay is 0 to 14 ms; the added 2000 microseconds leave room for the
    // child to start when saves are very quick.
    std::uniform_int_distribution<long> delay_us(0, 3 * one_save.count() + 2000);

    int seen[2] = {0, 0};
    int cut_short = 0;  // kills that left a temporary file: a save was under way
    for (int round = 0; round < kKills; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end, so the child never returns into GoogleTest or runs the
            // fixture's cleanup; only the signal stops it.
            for (int version = 1;; version ^= 1) kind.save(version, path);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(child, SIGKILL);
        // kill only sends the signal. Waiting makes sure the child is gone before the file is
        // read, and reaps it.
        waitpid(child, nullptr, 0);

        const std::string bytes = ReadWhole(path);
        ASSERT_TRUE(bytes == versions[0] || bytes == versions[1])
            << kind.name << ", kill " << round << ": " << bytes.size() << " bytes";
        ++seen[bytes == versions[1] ? 1 : 0];
        cut_short += CountTemporaryFiles(folder_) > 0;
    }
    // The kills did hit saves under way, and saves were completed between them.
    EXPECT_GT(cut_short, 0);
    EXPECT_GT(seen[0], 0);
    // The first child found version 0 on disk, so a version 1 file proves that a child completed a
    // save.
    EXPECT_GT(seen[1], 0);
    // The next save clears what the killed children left behind.
    ASSERT_TRUE(kind.save(1, path));
    EXPECT_EQ(CountTemporaryFiles(folder_), 0);
    EXPECT_EQ(ReadWhole(path), versions[1]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledSaveTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<SaveKind>& info) { return std::string(info.param.name); });

}  // namespace
