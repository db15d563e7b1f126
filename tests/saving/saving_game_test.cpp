// The real engine keeps what a game saves: a raw file still open when the
// window is closed is committed, the engine killed while a game saves leaves
// every file whole, and the temporary files of writers are never listed and
// go with the next write into their folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEngineKills = 10;
const char kBackstop[] = "20000 close\n";

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Get(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
long DeadProcessId() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SavingGameTest, ClosingTheWindowCommitsARawFileStillOpen) {
    EngineRun engine({"saving"});
    const std::string other = engine.path() + "/games/saving/other";
    fs::create_directories(other);
    Put(other + "/journal.txt", "old journal");
    // Left by a killed run, and one another running process is writing.
    const std::string stale = ".journal.txt.tmp-" + std::to_string(DeadProcessId()) + "-3";
    const std::string running = ".journal.txt.tmp-1-9";
    Put(other + "/" + stale, "half a journal");
    Put(other + "/" + running, "someone else's journal");

    EngineRunResult result = engine.Run({"-game", "saving", "-parameters", "open_at_exit"}, "3000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<std::string> seen = {
        "listed: journal.txt",
        "read back: [first] size 12",
        "on disk meanwhile: [old journal]",
        "listed while open: journal.txt",
        "waiting for the window to close",
    };
    EXPECT_EQ(engine.LogEntries("saving", "result.log"), seen) << result.out;
    EXPECT_EQ(Get(other + "/journal.txt"), "first part, second part");
    EXPECT_EQ(Names(other), (std::vector<std::string>{running, "journal.txt"}));
}

TEST(SavingGameTest, EndOfARunCommitsARawFileStillOpen) {
    EngineRun engine({"saving"});
    EngineRunResult result = engine.Run({"-game", "saving", "-parameters", "restart_with_file_open"}, kBackstop);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(engine.LogEntries("saving", "result.log"),
              (std::vector<std::string>{"first pass", "second pass reads: [written by the first pass]"}))
        << result.out;
}

// The engine run with a file size limit (ulimit -f) below what a game writes:
// the write fails as on a full disk and the script stops with its message,
// the old file stays, instead of SIGXFSZ ending the program on the spot.
TEST(SavingGameTest, AWritePastTheFileSizeLimitFailsWithoutEndingTheEngine) {
    EngineRun engine({"saving"});
    const std::string other = engine.path() + "/games/saving/other";
    fs::create_directories(other);
    Put(other + "/big.bin", "old");
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The engine inherits the limit; this process writes only small files meanwhile.
    struct rlimit limit = {1 << 20, previous.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EngineRunResult result =
        engine.Run({"-game", "saving", "-parameters", "past_size_limit"}, "500 press KEY_ENTER\n2000 close\n");
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(result.exit_code, 1) << result.out << result.err;  // the game ended with the write's error
    EXPECT_NE(result.out.find("rawfile.write() failed miserably!"), std::string::npos) << result.out;
    EXPECT_EQ(engine.LogEntries("saving", "result.log"), std::vector<std::string>{"writing"}) << result.out;
    EXPECT_EQ(Get(other + "/big.bin"), "old");
    EXPECT_EQ(Names(other), std::vector<std::string>{"big.bin"});
}

TEST(SavingGameTest, EngineKilledWhileSavingLeavesWholeFiles) {
    EngineRun engine({"saving"});
    const std::string game = engine.path() + "/games/saving/";
    auto savings = [&engine] {
        const std::vector<std::string> entries = engine.LogEntries("saving", "result.log");
        return std::count(entries.begin(), entries.end(), "saving");
    };
    const struct {
        const char* folder;
        const char* extension;
    } kinds[] = {{"other/", ".bin"}, {"images/", ".png"}, {"spritesets/", ".rss"}};

    std::mt19937 random(7);
    std::uniform_int_distribution<int> delay_ms(0, 300);
    for (int round = 0; round < kEngineKills; ++round) {
        const auto before = savings();
        const auto delay = std::chrono::milliseconds(delay_ms(random));
        std::optional<std::chrono::steady_clock::time_point> saving_since;
        EngineRunResult result =
            engine.Run({"-game", "saving", "-parameters", "saving_loop"}, kBackstop, [&] {
                const auto now = std::chrono::steady_clock::now();
                if (!saving_since) {
                    if (savings() > before) saving_since = now;
                    return false;
                }
                return now - *saving_since >= delay;
            });
        ASSERT_TRUE(saving_since.has_value()) << result.out << result.err;
        ASSERT_EQ(result.exit_code, -1) << result.out << result.err;
        for (const auto& kind : kinds) {
            const std::string path = game + kind.folder + "loop" + kind.extension;
            const std::string bytes = Get(path);
            ASSERT_FALSE(bytes.empty()) << path;
            ASSERT_TRUE(bytes == Get(game + kind.folder + "version0" + kind.extension) ||
                        bytes == Get(game + kind.folder + "version1" + kind.extension))
                << "kill " << round << ": " << path << " holds " << bytes.size() << " bytes";
        }
    }

    // A later run writing into the same folders removes what the killed ones
    // left behind, and lists none of it meanwhile.
    EngineRunResult result = engine.Run({"-game", "saving", "-parameters", "save_once"}, kBackstop);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::vector<std::string> entries = engine.LogEntries("saving", "result.log");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(),
              "listed: loop.bin,version0.bin,version1.bin loop.png,version0.png,version1.png");
    for (const auto& kind : kinds) {
        const std::string folder = game + kind.folder;
        std::vector<std::string> expected;
        for (const char* name : {"loop", "version0", "version1"}) expected.push_back(name + std::string(kind.extension));
        EXPECT_EQ(Names(folder), expected) << folder;
        EXPECT_EQ(Get(folder + "loop" + kind.extension), Get(folder + "version1" + kind.extension)) << folder;
    }
}

}  // namespace
