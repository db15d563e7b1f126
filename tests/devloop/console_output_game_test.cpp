// What a game prints, as the real engine runs it: console.log and its
// siblings on standard output, one line per call, and the same lines in the
// game's logs/console.log; and the exit status a run ends with.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/engine_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::vector<std::string> kPrinted = {
    "text 42 -0 1.5 true null undefined",
    "{a: 1, b: \"two\", \"c d\": [1, <1 empty item>, 3]}",
    "{name: \"loop\", self: [Circular]}",
    "[[Function: named], [Function (anonymous)]]",
    "{one: {two: {three: {four: [Object]}}}}",
    "Point {x: 1, y: 2} Error: broken Symbol(s)",
    "box has 3 items and {k: \"v\"} extra",
    "{lazy: [Getter]} Proxy {shown: 1}",
    "color {red: 1, green: 2, blue: 3, alpha: 4}",
    "taken off the console",
    "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, "
    "29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, "
    "56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, "
    "83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, ... 50 more items]",
    "150 0,1,2 true",
    "Uint8Array(2) [7, 8] object function",
};

TEST(ConsoleOutputGameTest, LinesGoToStandardOutputAndTheGamesLog) {
    EngineRun engine({"printing"});
    EngineRunResult result = engine.Run({"-game", "printing"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    std::vector<std::string> out = Lines(result.out);
    ASSERT_GE(out.size(), 2u) << result.out;
    out.erase(out.begin(), out.begin() + 2);  // the Game: and Parameters: lines
    EXPECT_EQ(out, kPrinted);
    EXPECT_EQ(Lines(engine.directory().ReadFile("games/printing/logs/console.log")), kPrinted);

    // A second run appends to the log.
    engine.Run({"-game", "printing"}, "20000 close\n");
    EXPECT_EQ(Lines(engine.directory().ReadFile("games/printing/logs/console.log")).size(), 2 * kPrinted.size());
}

// A log folder that is a link leading out of the game is not written
// through; the lines still reach standard output.
TEST(ConsoleOutputGameTest, TheLogIsNotWrittenThroughALink) {
    EngineRun engine({"printing"});
    engine.directory().WriteFile("outside.txt", "");
    std::filesystem::create_directories(engine.directory().PathOf("elsewhere"));
    std::filesystem::create_symlink(engine.directory().PathOf("elsewhere"), engine.directory().PathOf("games/printing/logs"));
    EngineRunResult result = engine.Run({"-game", "printing"}, "20000 close\n");
    EXPECT_NE(result.out.find(kPrinted[0]), std::string::npos) << result.out;
    EXPECT_FALSE(engine.directory().Exists("elsewhere/console.log"));
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    std::string feed;
    int exit_code;
};

// The status tells whether the last game run ended with an error. Where
// nobody can press a key (the fed input is used up), the error screen ends
// by itself after its first second.
TEST(ConsoleOutputGameTest, TheExitStatusTellsWhetherTheLastGameFailed) {
    const ExitCase cases[] = {
        {"ran to its end", {"-game", "printing"}, "20000 close\n", 0},
        {"script error, key on the error screen", {"-game", "printing", "-parameters", "error"},
         "1500 press KEY_ENTER\n20000 close\n", 1},
        {"script error, window closed on the error screen", {"-game", "printing", "-parameters", "error"},
         "1500 close\n", 1},
        {"script error, nobody at the keyboard", {"-game", "printing", "-parameters", "error"}, "", 1},
        {"no such script", {"-game", "printing", "-parameters", "error"}, "", 1},
    };
    EngineRun engine({"printing"});
    for (const ExitCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (std::string(test.name) == "no such script")
            engine.directory().WriteFile("games/printing/game.gdf", "name=Printing\nscript=missing.js\n");
        EngineRunResult result = engine.Run(test.args, test.feed);
        EXPECT_EQ(result.exit_code, test.exit_code) << result.out << result.err;
    }
}

struct MemoryCase {
    const char* kind;
    int line;
};

// A script that holds ever more memory stops with an error naming its file
// and line, whether the memory is array elements or typed arrays.
TEST(ConsoleOutputGameTest, RunningOutOfScriptMemoryNamesTheFileAndLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a gigabyte of script memory under the address sanitizer is too much for a shared machine";
#endif
    const MemoryCase cases[] = {{"arrays", 7}, {"typed", 5}};
    for (const MemoryCase& test : cases) {
        SCOPED_TRACE(test.kind);
        EngineRun engine({"memory"});
        EngineRunResult result = engine.Run({"-game", "memory", "-parameters", test.kind}, "");
        EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
        const std::string heading = "Script error in 'scripts/main.js', line: " + std::to_string(test.line) +
                                    "\n\nOut of script memory: the game's scripts hold ";
        EXPECT_NE(result.out.find(heading), std::string::npos) << result.out;
    }
}

}  // namespace
