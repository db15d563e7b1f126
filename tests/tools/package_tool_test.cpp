// talvek-package: a game folder packed, run by the engine from the package,
// listed and unpacked again; hostile archives are refused when unpacked.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/engine_process.h"
#include "tools/package/package_writer.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed before the tool is run on it.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison with the expected text.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds the number from its highest byte down, so the lowest byte comes first in the archive: 10
// 27 00 00 in hex gives 10000. The cast to uint8_t keeps bytes from 0x80 up from being
// sign-extended into the higher bits.
uint32_t GetU32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Points the data offset of every entry at the first entry's data: each
// entry then inflates the same bytes again.
std::string WithSharedData(std::string archive) {
    // The header holds the entry count at byte 6 and the directory's offset at byte 10. In each
    // directory entry the data offset is at byte 4.
    const size_t directory = GetU32(archive, 10);
    const uint32_t count = GetU32(archive, 6);
    const std::string first = archive.substr(directory + 4, 4);
    size_t at = directory;
    for (uint32_t i = 0; i < count; ++i) {
        // Four bytes replace four bytes, so the archive keeps its length and the later entries
        // stay where they are.
        archive.replace(at + 4, 4, first);
        // An entry is 16 fixed bytes plus a variable part, whose length is the 16-bit number at
        // byte 2: a length of 5 moves on by 21 bytes.
        at += 16 + (static_cast<uint8_t>(archive[at + 2]) | static_cast<uint8_t>(archive[at + 3]) << 8);
    }
    return archive;
}

ProcessResult RunTool(const std::vector<std::string>& args) {
    std::vector<std::string> command = {StagePath("tools/talvek-package")};
    command.insert(command.end(), args.begin(), args.end());
    return RunProcess(command, {});
}

// The script opens data.bin without its folder, though the file is packed as other/data.bin. This
// must stay an array and not become a pointer, because the listing check takes its sizeof.
const char kGameScript[] = R"(function game() {
    var file = OpenRawFile("data.bin");
    var bytes = file.read(file.getSize());
    OpenLog("result.log").write("bytes: " + bytes.length + " last: " + bytes[bytes.length - 1]);
    Exit();
})";

TEST(PackageToolTest, PackedGameRunsListsAndUnpacksToTheSameFiles) {
    EngineDirectory engine;
    fs::path game = fs::path(engine.path()) / "source";
    std::string data(100000, '\0');
    // Gives a pattern that repeats every 256 bytes. The last byte is 99999 * 7 = 699993, which is
    // 89 modulo 256, and that is what the script must log.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    Write(game / "game.gdf", "name=Packed\nscript=main.js\nscreen_width=64\nscreen_height=48\n");
    Write(game / "scripts/main.js", kGameScript);
    Write(game / "other/data.bin", data);
    // This file and other/.notes.txt cover both a hidden folder and a hidden file inside a packed
    // folder. The exact listing below fails if either gets into the archive.
    Write(game / ".hidden/skipped.txt", "not packed");
    Write(game / "other/.notes.txt", "not packed");

    ProcessResult pack = RunTool({game.string(), engine.PathOf("game.gpk")});
    ASSERT_EQ(pack.exit_code, 0) << pack.err;

    ProcessResult run = engine.Run({"-package", "game.gpk"});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // What the game writes does not go into the archive but to a folder named after it under
    // packages.
    EXPECT_EQ(LogEntriesOf(engine.ReadFile("packages/game.gpk/logs/result.log")),
              std::vector<std::string>{"bytes: 100000 last: " + std::to_string(static_cast<uint8_t>(99999 * 7))});

    ProcessResult list = RunTool({"--list", engine.PathOf("game.gpk")});
    EXPECT_EQ(list.exit_code, 0) << list.err;
    // Sizes are the unpacked ones, right-aligned to ten characters, and the names are in sorted
    // order. The seven spaces before the script's size fit only while the script is 100 to 999
    // bytes long.
    EXPECT_EQ(list.out, "        60  game.gdf\n    100000  other/data.bin\n       " +
                            std::to_string(sizeof(kGameScript) - 1) + "  scripts/main.js\n");

    fs::path unpacked = fs::path(engine.path()) / "unpacked";
    ProcessResult extract = RunTool({"--extract", engine.PathOf("game.gpk"), unpacked.string()});
    ASSERT_EQ(extract.exit_code, 0) << extract.err;
    EXPECT_EQ(Read(unpacked / "other/data.bin"), data);
    EXPECT_EQ(Read(unpacked / "scripts/main.js"), kGameScript);
    EXPECT_FALSE(fs::exists(unpacked / ".hidden"));

    // Packing the unpacked folder gives the same archive.
    ProcessResult again = RunTool({unpacked.string(), engine.PathOf("again.gpk")});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    // The two runs differ in folder and archive name, so the bytes can only match if neither is
    // stored in the archive.
    EXPECT_EQ(engine.ReadFile("again.gpk"), engine.ReadFile("game.gpk"));
}

// The name only labels a failure; the arguments and the message decide the outcome.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    const char* message;            // part of what the tool prints
};

// What playing a game wrote (its saves and logs) stays out of the package
// unless asked for, so a packed game does not greet its first player with
// the author's saved position. Raw data under other/ is the game's own.
TEST(PackageToolTest, SavesAndLogsAreLeftOutUnlessAsked) {
    EngineDirectory scratch;
    fs::path game = fs::path(scratch.path()) / "source";
    Write(game / "game.gdf", "name=Saved\nscript=main.js\n");
    Write(game / "scripts/main.js", "function game() {}");
    Write(game / "save/slot.sav", "[Hero]\nx=40\n");
    Write(game / "Logs/run.log", "log");
    Write(game / "other/data.bin", "data");
    Write(game / "maps/save/kept.txt", "a folder named save below the top is game data");
    struct Case {
        std::vector<std::string> options;
        std::string listed;
    } cases[] = {
        {{}, "game.gdf maps/save/kept.txt other/data.bin scripts/main.js "},
        {{"--include-saves"}, "Logs/run.log game.gdf maps/save/kept.txt other/data.bin save/slot.sav scripts/main.js "},
    };
    for (const Case& test : cases) {
        std::vector<std::string> args = test.options;
        args.push_back(game.string());
        args.push_back(scratch.PathOf("game.gpk"));
        ProcessResult pack = RunTool(args);
        ASSERT_EQ(pack.exit_code, 0) << pack.err;
        const bool left_out = test.options.empty();
        EXPECT_EQ(pack.out.find("left out Logs/ (1 files)") != std::string::npos, left_out) << pack.out;
        EXPECT_EQ(pack.out.find("left out save/ (1 files)") != std::string::npos, left_out) << pack.out;
        ProcessResult list = RunTool({"--list", scratch.PathOf("game.gpk")});
        ASSERT_EQ(list.exit_code, 0) << list.err;
        std::string names;
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);) names += line.substr(12) + " ";  // after "%10u  "
        EXPECT_EQ(names, test.listed);
    }
    ProcessResult misplaced = RunTool({"--include-saves", "--list", scratch.PathOf("game.gpk")});
    EXPECT_EQ(misplaced.exit_code, 2);
    EXPECT_NE(misplaced.err.find("--include-saves goes with packing"), std::string::npos) << misplaced.err;
}

TEST(PackageToolTest, RefusesWhatItCannotDoWithAMessage) {
    EngineDirectory scratch;
    fs::path root = scratch.path();
    Write(root / "nogdf/scripts/main.js", "");
    std::string archive;
    std::string error;
    // The good entry comes first: nothing is written before every name is checked.
    ASSERT_TRUE(BuildPackage({{"game.gdf", "name=x\n"}, {"sub\\..\\..\\escaped.txt", "x"}}, &archive, &error));
    Write(root / "climbs.gpk", archive);
    ASSERT_TRUE(BuildPackage({{"a.txt", std::string(5000, 'a')}, {"b.txt", std::string(5000, 'a')}}, &archive, &error));
    Write(root / "shared.gpk", WithSharedData(archive));
    ASSERT_TRUE(BuildPackage({{"a.txt", "old"}}, &archive, &error));
    Write(root / "old.gpk", archive);
    ASSERT_TRUE(BuildPackage({{"a.txt", std::string(100000, 'z')}}, &archive, &error));
    {
        // The entry's compressed data ends 20 bytes early.
        const size_t field = GetU32(archive, 10) + 12;
        const uint32_t cut = GetU32(archive, field) - 20;
        for (int i = 0; i < 4; ++i) archive[field + static_cast<size_t>(i)] = static_cast<char>(cut >> (8 * i));
    }
    Write(root / "damaged.gpk", archive);
    // Bytes that do not compress are stored as they are: one changed byte
    // inflates without complaint, and only the stream's checksum tells.
    std::string noise(5000, '\0');
    uint32_t seed = 7;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    ASSERT_TRUE(BuildPackage({{"a.txt", noise}}, &archive, &error));
    archive[16 + 2000] ^= 0x01;
    Write(root / "flipped.gpk", archive);
    ASSERT_TRUE(BuildPackage({{"/etc/absolute.txt", "x"}}, &archive, &error));
    Write(root / "absolute.gpk", archive);
    Write(root / "notapackage.gpk", "hello");
    const RefusedCase cases[] = {
        {"missing folder", {"@/none", "@/out.gpk"}, "is not a folder"},
        {"no manifest", {"@/nogdf", "@/out.gpk"}, "has no game.gdf"},
        {"not a package", {"--list", "@/notapackage.gpk"}, "notapackage.gpk"},
        {"climbing entry", {"--extract", "@/climbs.gpk", "@/x"}, "entry name 'sub\\..\\..\\escaped.txt' leaves the folder"},
        {"shared data", {"--extract", "@/shared.gpk", "@/x"}, "entry 'b.txt' shares its data with another entry"},
        {"damaged entry", {"--extract", "@/damaged.gpk", "@/old"}, "entry 'a.txt' is damaged"},
        {"flipped byte", {"--extract", "@/flipped.gpk", "@/old"}, "entry 'a.txt' is damaged"},
        {"absolute entry", {"--extract", "@/absolute.gpk", "@/x"}, "entry name '/etc/absolute.txt' leaves the folder"},
    };
    ASSERT_EQ(RunTool({"--extract", (root / "old.gpk").string(), (root / "old").string()}).exit_code, 0);
    for (const RefusedCase& test : cases) {
        std::vector<std::string> args;
        for (std::string arg : test.args) args.push_back(arg[0] == '@' ? root.string() + arg.substr(1) : arg);
        ProcessResult result = RunTool(args);
        EXPECT_EQ(result.exit_code, 1) << test.name;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.name << ": " << result.err;
    }
    EXPECT_FALSE(fs::exists(root / "escaped.txt"));
    EXPECT_FALSE(fs::exists(root / "x"));
    EXPECT_EQ(Read(root / "old/a.txt"), "old");  // the damaged entry's file keeps its old content
    EXPECT_FALSE(fs::exists(root / "out.gpk"));
    // Names from an archive are shown with their control characters escaped,
    // so that listing one cannot steer the terminal.
    ASSERT_TRUE(BuildPackage({{"a\x1b]0;title\x07.txt", "x"}}, &archive, &error));
    Write(root / "control.gpk", archive);
    ProcessResult listed = RunTool({"--list", (root / "control.gpk").string()});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out, "         1  a\\x1b]0;title\\x07.txt\n");
    EXPECT_EQ(RunTool({"--help"}).exit_code, 0);
    EXPECT_EQ(RunTool({}).exit_code, 2);
}

// Unpacking into a folder that already holds symbolic links writes nothing
// through them: an entry whose path leads through a link, or onto one, refuses
// the archive before any file is written.
TEST(PackageToolTest, UnpackingFollowsNoLinkInTheTargetFolder) {
    EngineDirectory scratch;
    const fs::path root = scratch.path();
    const fs::path outside = root / "outside";
    Write(outside / "victim.txt", "mine");
    fs::create_directories(root / "target");
    fs::create_symlink(outside, root / "target" / "maps");
    fs::create_symlink(outside / "victim.txt", root / "target" / "game.gdf");
    std::string archive, error;
    struct Case {
        const char* name;
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {"through a linked folder", "maps/planted.txt", "target/maps' is a symbolic link"},
        {"onto a linked file", "game.gdf", "target/game.gdf' is a symbolic link"},
    };
    for (const Case& test : cases) {
        // The good entry comes first: nothing is written before every path is checked.
        ASSERT_TRUE(BuildPackage({{"aaa.txt", "first"}, {test.entry, "x"}}, &archive, &error));
        Write(root / "linked.gpk", archive);
        ProcessResult result = RunTool({"--extract", (root / "linked.gpk").string(), (root / "target").string()});
        EXPECT_EQ(result.exit_code, 1) << test.name;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.name << ": " << result.err;
        EXPECT_FALSE(fs::exists(root / "target" / "aaa.txt")) << test.name;
    }
    EXPECT_EQ(Read(outside / "victim.txt"), "mine");
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
    EXPECT_TRUE(fs::is_symlink(root / "target" / "game.gdf"));
}

// Under a file size limit (ulimit -f) smaller than the archive the tool
// says it cannot write it, instead of being ended by SIGXFSZ.
TEST(PackageToolTest, AnArchivePastTheFileSizeLimitIsReportedNotFatal) {
    EngineDirectory scratch;
    fs::path game = fs::path(scratch.path()) / "game";
    std::string noise(3 << 20, '\0');
    uint32_t seed = 1;
    // Noise hardly compresses, so the archive stays near 3 MiB and passes the 1 MiB limit; regular
    // data could shrink below it. Each byte is the top byte of the generator's state, the first
    // being 1103527590 >> 24 = 65.
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
    Write(game / "game.gdf", "name=x\n");
    Write(game / "other/noise.bin", noise);
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit is lowered. The hard limit keeps its value, since an unprivileged
    // process could not raise it again afterwards.
    struct rlimit limit = {1 << 20, previous.rlim_max};
    // The limit also binds this process, so the game's files are written before it. The tool is
    // started while it is in force and inherits it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ProcessResult result = RunTool({game.string(), scratch.PathOf("game.gpk")});
    // Restored before the checks, so that neither they nor later tests in this process run under
    // the limit.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("cannot write '" + scratch.PathOf("game.gpk") + "'"), std::string::npos) << result.err;
    // The part written before the limit was reached must not stay behind as a broken archive.
    EXPECT_FALSE(scratch.Exists("game.gpk"));
}

}  // namespace
