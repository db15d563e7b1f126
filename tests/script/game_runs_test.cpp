// Test games run by the real engine, unattended: each case names the games
// to install, the command line, the input feed, and what the run must show
// on standard output and in the logs the games write.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/engine_run.h"

namespace {

// Presses Enter every half second from 1.5 s on (error screens ignore keys
// during their first second), and closes the window at close_ms.
std::string KeysThenClose(int close_ms) {
    std::string feed;
    // With close_ms 3000 the presses come at 1500, 2000 and 2500; none falls on the closing time
    // itself. A close_ms of 1500 or less gives no presses at all.
    for (int t = 1500; t < close_ms; t += 500) feed += std::to_string(t) + " press KEY_ENTER\n";
    return feed + std::to_string(close_ms) + " close\n";
}

// An empty list with exact set means that the game must not have logged anything, as for a main
// script that is refused before it runs.
struct LogExpectation {
    std::string game;
    std::vector<std::string> entries;  // the first entries of result.log, in order
    bool exact;                        // no further entries
};

// The table rows fill these fields by position and leave the rest at their defaults. A field added
// in the middle would shift the values of the rows, and a row that needs a late field must spell
// out those before it: the restart case passes true for allow_networking only to reach out_once.
struct GameCase {
    const char* name = "";
    std::vector<std::string> games = {};
    std::vector<std::string> args = {};
    std::string feed = {};
    std::vector<std::string> out_contains = {};
    std::vector<std::string> out_lacks = {};
    std::vector<LogExpectation> logs = {};
    bool allow_networking = true;
    std::vector<std::string> out_once = {};  // texts that appear exactly once
    // 1 when the last game run ends with an error; kAnyExit when that
    // depends on where the run is when the window closes.
    int exit_code = 0;
};

// This differs from the -1 that EngineRunResult holds for an engine that had to be killed, so the
// two cannot be confused.
constexpr int kAnyExit = -2;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The heading stops before the file name, so a case that lists it in out_lacks fails on an error
// from any script.
const char kHeading[] = "Script error in '";

// Builds the table in two steps: the rows first, then the exit codes, which are looked up by case
// name. Renaming a case therefore means changing its name below as well, or it falls back to
// expecting 0.
std::vector<GameCase> Cases() {
    // Logs are matched exactly except where games keep starting each other or themselves until the
    // window closes, because the number of entries then depends on timing. The two error screen
    // cases work as a pair: keys at 100, 600 and 900 ms must be ignored, so "started" is logged
    // once, while later keys end the screen and bring the first game back, which logs "started" a
    // second time.
    std::vector<GameCase> cases = {
        {"ErrorInLineThree", {"error_line3"}, {"-game", "error_line3"}, KeysThenClose(20000),
         {"Script error in 'scripts/main.js', line: 3\n\nReferenceError: undefinedFunction is not defined\n"}},
        {"EntryFunctionCallHasNoFileName", {"no_entry_function"}, {"-game", "no_entry_function"},
         KeysThenClose(20000), {"Script error in '(no filename)', line: 1\n\nReferenceError: game is not defined\n"}},
        {"RequireOnceEvaluateEachTime", {"nested_scripts"}, {"-game", "nested_scripts"}, "20000 close\n", {},
         {kHeading},
         {{"nested_scripts", {"require twice: 1", "evaluate twice: 2", "evaluate then require: 1", "values: 42 undefined"},
           true}}},
        {"RecursionStopsAtDepth257", {"recursion"}, {"-game", "recursion"}, KeysThenClose(20000),
         {"Script error in 'self.js', line: 4\n\nEvaluateScript() recursed too deeply\n"}, {},
         {{"recursion", {"depth 256 evaluated"}, true}}},
        {"ExitFromNestedEvaluationEndsEverything", {"exit_nested"}, {"-game", "exit_nested"}, "20000 close\n", {},
         {kHeading}, {{"exit_nested", {"before", "inner"}, true}}},
        {"ExitInMainScriptSkipsTheEntryFunction", {"exit_main"}, {"-game", "exit_main"}, "20000 close\n", {},
         {kHeading}, {{"exit_main", {"main script"}, true}}},
        {"AbortWithLineFeedShowsTheTextAsItIs", {"abort"}, {"-game", "abort", "-parameters", "line feed"},
         KeysThenClose(20000), {"shown as it is\n"}, {kHeading}},
        {"AbortWithoutLineFeedGetsTheHeading", {"abort"}, {"-game", "abort"}, KeysThenClose(20000),
         {"Script error in 'scripts/main.js', line: 3\n\nshown with a heading\n"}},
        {"ParametersReachTheEntryFunction", {"parameters"}, {"-game", "parameters", "-parameters", "hello world"},
         "20000 close\n", {}, {}, {{"parameters", {"[hello world] string 1"}, true}}},
        {"HandOverReturnsToTheFirstGameWithItsParameters", {"hand_over", "next_game"},
         {"-game", "hand_over", "-parameters", "first"}, "3000 close\n",
         {"Game: \"hand_over\"\nParameters: \"first\"\n", "/games/next_game\"\nParameters: \"\"\n"}, {kHeading},
         {{"hand_over", {"hand_over: [first]", "hand_over: [first]"}, false},
          {"next_game", {"next_game: []"}, false}}},
        {"RestartRunsTheGameAgainInTheSameFolder", {"restart"}, {"-game", "restart"}, "3000 close\n", {}, {kHeading},
         {{"restart", {"main script", "game", "main script", "game"}, false}}, true, {"Game: \"restart\""}},
        {"SystemValues", {"system_values", "parameters"}, {"-game", "system_values"}, "20000 close\n", {}, {kHeading},
         {{"system_values",
           {"configuration: 0 1 -1", "strings: [A][][A] 0", "version: 1.6 v1.6",
            "games: Parameters/parameters/Unknown, System Values/system_values/Unknown", "time: number true",
            "frame rate: 0", "30 frames at 60 fps: not early"},
           true}},
         false},
        {"TooFewArguments", {"argument_errors"}, {"-game", "argument_errors", "-parameters", "too few"},
         KeysThenClose(20000), {"Script error in 'scripts/main.js', line: 2\n\nSetFrameRate called with less than 1 parameters\n"}},
        {"InvalidInteger", {"argument_errors"}, {"-game", "argument_errors"}, KeysThenClose(20000),
         {"Script error in 'scripts/main.js', line: 3\n\nInvalid integer.\n",
          "Script error in 'scripts/main.js', line: 3\n\nSetFrameRate - Argument 0, invalid integer...\n\"[object Object]\"\n"}},
        {"LongLoopsStayResponsive", {"long_loop"}, {"-game", "long_loop"}, "3000 close\n", {}, {kHeading},
         {{"long_loop", {"finished: 2500000"}, true}}},
        // A close of the window ends the program in the middle of a loop
        // that runs inside a script function.
        {"CloseEndsALoopInAnEvaluatedScript", {"endless_loop"}, {"-game", "endless_loop"}, "1000 close\n", {},
         {kHeading}, {{"endless_loop", {"spinning"}, true}}},
        {"CloseEndsALoopTwoEvaluationsDeep", {"endless_loop"}, {"-game", "endless_loop", "-parameters", "deep"},
         "1000 close\n", {}, {kHeading}, {{"endless_loop", {"spinning"}, true}}},
        {"CloseEndsALoopRunByAConversion", {"endless_loop"}, {"-game", "endless_loop", "-parameters", "conversion"},
         "1000 close\n", {}, {kHeading}, {{"endless_loop", {"spinning"}, true}}},
        // Runs that end on the error screen without a script error.
        {"MissingManifest", {"no_manifest"}, {"-game", "no_manifest"}, KeysThenClose(6000),
         {"Game: \"no_manifest\""}, {kHeading}},
        {"NoScriptSet", {"no_script"}, {"-game", "no_script"}, KeysThenClose(6000), {"Game: \"no_script\""},
         {kHeading}},
        // Games that would reach beyond their folder, and screens no driver
        // can make, are refused with a clear message.
        {"ExecuteGameTakesOnlyAFolderName", {"execute_path"}, {"-game", "execute_path"}, KeysThenClose(6000),
         {"ExecuteGame() failed: '../startup' is not the name of a folder in games\n"}, {"Game: \"/", "/startup\""},
         {{"execute_path", {"before"}, true}}},
        {"MainScriptOutsideTheGameIsRefused", {"script_outside", "parameters"}, {"-game", "script_outside"},
         KeysThenClose(6000),
         {"Invalid script in game.gdf: '../../parameters/scripts/main.js'\n"
          "The main script must be inside the game folder.\n"},
         {kHeading}, {{"script_outside", {}, true}}},
        {"ScreenTooBigIsRefused", {"big_screen"}, {"-game", "big_screen"}, KeysThenClose(6000),
         {"Invalid screen size in game.gdf: 2147483647 by 240\nThe width and the height can be at most 16384.\n"},
         {kHeading}, {{"big_screen", {}, true}}},
        {"ErrorScreenIgnoresEarlyKeys", {"error_after_hand_over", "failing_game"}, {"-game", "error_after_hand_over"},
         "100 press KEY_ENTER\n600 press KEY_ENTER\n900 press KEY_ENTER\n3500 close\n", {"failing_game stopped\n"}, {},
         {{"error_after_hand_over", {"started"}, true}}},
        {"ErrorScreenEndsOnAKey", {"error_after_hand_over", "failing_game"}, {"-game", "error_after_hand_over"},
         KeysThenClose(8000), {"failing_game stopped\n"}, {},
         {{"error_after_hand_over", {"started", "started"}, false}}},
    };
    // Runs whose last game ends on its error screen end the program with 1.
    const std::set<std::string> failing = {
        "ErrorInLineThree", "EntryFunctionCallHasNoFileName", "RecursionStopsAtDepth257",
        "AbortWithLineFeedShowsTheTextAsItIs", "AbortWithoutLineFeedGetsTheHeading", "TooFewArguments",
        "InvalidInteger", "MissingManifest", "NoScriptSet", "ExecuteGameTakesOnlyAFolderName",
        "MainScriptOutsideTheGameIsRefused", "ScreenTooBigIsRefused", "ErrorScreenIgnoresEarlyKeys",
    };
    // The loop takes references because it changes the rows that are returned; copies would lose
    // the exit codes.
    for (GameCase& test : cases) {
        if (failing.count(test.name) != 0) test.exit_code = 1;
        // The window closes while either game may be running.
        if (std::string(test.name) == "ErrorScreenEndsOnAKey") test.exit_code = kAnyExit;
    }
    return cases;
}

// Test names show the case's name, not its bytes.
void PrintTo(const GameCase& test, std::ostream* out) { *out << test.name; }

class GameRunsTest : public ::testing::TestWithParam<GameCase> {};

// Each case gets its own EngineRun and with it a fresh temporary directory, so the logs read
// afterwards hold only what this run wrote. The run must be finished before LogEntries is called.
TEST_P(GameRunsTest, RunsAsExpected) {
    const GameCase& test = GetParam();
    EngineRun engine(test.games, test.allow_networking);
    EngineRunResult result = engine.Run(test.args, test.feed);
    // The checks on exit code and output are EXPECTs, so one run reports all its mismatches, each
    // with the engine's output beside it.
    if (test.exit_code != kAnyExit) EXPECT_EQ(result.exit_code, test.exit_code) << result.out << result.err;
    for (const std::string& text : test.out_contains) EXPECT_TRUE(Contains(result.out, text)) << text << "\n---\n" << result.out;
    for (const std::string& text : test.out_lacks) EXPECT_FALSE(Contains(result.out, text)) << text << "\n---\n" << result.out;
    // Contains would accept a repeated text, so these are counted and must come to exactly one.
    for (const std::string& text : test.out_once) EXPECT_EQ(Count(result.out, text), 1u) << text << "\n---\n" << result.out;
    for (const LogExpectation& log : test.logs) {
        std::vector<std::string> entries = engine.LogEntries(log.game, "result.log");
        if (log.exact) {
            // Comparing the whole lists also fails on extra entries and on a different order.
            EXPECT_EQ(entries, log.entries) << log.game;
        } else {
            // The length is checked first because resize would pad a short log with empty strings
            // and blur the failure. A log of five entries with two expected is cut to its first
            // two and then compared.
            ASSERT_GE(entries.size(), log.entries.size()) << log.game;
            entries.resize(log.entries.size());
            EXPECT_EQ(entries, log.entries) << log.game;
        }
    }
}

// The table is built while tests are being registered, before any of them runs. The case name
// becomes part of the test name, so it must be unique and made of letters and digits only, which
// googletest requires.
INSTANTIATE_TEST_SUITE_P(Games, GameRunsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

}  // namespace
