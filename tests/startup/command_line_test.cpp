// The real engine program, started with a command line against a temporary
// engine directory.
#include "tests/package/package_builder.h"
#include "tests/support/engine_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Builds the two lines printed for a game run. Callers compare them with the start of the output,
// so a match also shows that nothing was printed earlier. The closing quotes are part of the text:
// GameLines("A", "5") does not match a run with parameters "55".
std::string GameLines(const std::string& folder, const std::string& parameters) {
    return "Game: \"" + folder + "\"\nParameters: \"" + parameters + "\"\n";
}

// A plain substring search, for text that may stand anywhere in the output; the tests that care
// about position compare a prefix instead.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLineTest, VersionAndHelpPrintTheirTextAndRunNothing) {
    EngineDirectory engine;
    ProcessResult version = engine.Run({"-version"});
    EXPECT_EQ(version.exit_code, 0);
    // regex_match has to cover the whole output, so an extra line before or after the version
    // fails. The day may start with a space, since __DATE__ pads a one-digit day that way: day 5
    // is " 5".
    EXPECT_TRUE(std::regex_match(version.out, std::regex("talvek engine v1\\.6 \\[[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}\\]\n")))
        << version.out;

    // No game A is installed here. Exit code 0 and the exact text below show that the arguments
    // after -help are not acted on.
    ProcessResult help = engine.Run({"-help", "-game", "A"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out,
              "engine -benchmark\n"
              "engine -game \"game_folder\"\n"
              "engine -game \"game_folder\" -parameters=\"...\"\n"
              "engine -package \"game_package.gpk\"\n"
              "engine -gdf \"talvekgame_with_path.gdf\"\n"
              "engine -game \"game_folder\" -dev\n"
              "engine -version\n"
              "engine -help\n");
}

TEST(CommandLineTest, GameOptionRunsTheFolderWithItsParameters) {
    EngineDirectory engine;
    engine.AddGame("A", "Alpha");
    // A has no script: a run of it ends on its error screen, and the exit
    // status tells so.
    struct Case {
        std::vector<std::string> args;
        std::string expected_start;
        int exit_code;
    };
    // Order matters between -version and -game, where the first one decides how the output starts
    // and which exit code is returned. It does not matter between -parameters and -game: both
    // orders pass "5" to the game.
    const Case cases[] = {
        {{"-game", "A", "-parameters", "5"}, GameLines("A", "5"), 1},
        {{"-parameters", "5", "-game", "A"}, GameLines("A", "5"), 1},
        {{"-game", "A", "-parameters=5"}, GameLines("A", ""), 1},
        {{"-version", "-game", "A"}, "talvek engine v1.6", 0},
        {{"-game", "A", "-version"}, GameLines("A", ""), 1},
    };
    for (const Case& test : cases) {
        // Reads two arguments without a check, so each case needs at least two.
        SCOPED_TRACE(test.args[0] + " " + test.args[1]);
        ProcessResult result = engine.Run(test.args);
        EXPECT_EQ(result.exit_code, test.exit_code) << result.err;
        // compare over the expected length is a prefix test. Output shorter than the prefix gives
        // a nonzero result, so it fails without an exception.
        EXPECT_EQ(result.out.compare(0, test.expected_start.size(), test.expected_start), 0) << result.out;
    }
    // The game runs before the version line.
    ProcessResult then_version = engine.Run({"-game", "A", "-version"});
    EXPECT_TRUE(Contains(then_version.out, "talvek engine v1.6"));
    // The mirrored order: once -version comes first, no game line may appear anywhere, which the
    // prefix test in the loop could not show.
    EXPECT_FALSE(Contains(engine.Run({"-version", "-game", "A"}).out, "Game:"));
}

TEST(CommandLineTest, SingleArgumentsNamingAPackageOrAManifest) {
    EngineDirectory engine;
    engine.AddGame("Quest", "Quest");
    // This game has a script that calls Exit, so its run ends with code 0, unlike the runs below
    // that have no script and end with 1.
    PackageBuilder()
        .Add("game.gdf", "name=Quest\nscript=main.js\n")
        .Add("scripts/main.js", "function game() { Exit(); }\n")
        .WriteTo(engine.PathOf("Quest.GPK"));

    ProcessResult package = engine.Run({engine.PathOf("Quest.GPK")});
    EXPECT_EQ(package.exit_code, 0) << package.err;
    // The folder under packages keeps the package's full file name, extension and capitals
    // included.
    EXPECT_TRUE(fs::is_directory(engine.PathOf("packages/Quest.GPK")));
    EXPECT_FALSE(Contains(package.out, "Game:"));

    // Both manifests name no script: their runs end on the error screen.
    ProcessResult manifest = engine.Run({engine.PathOf("games/Quest/GAME.GDF"), "-parameters", "x"});
    EXPECT_EQ(manifest.exit_code, 1) << manifest.err;
    // The manifest is given by its full path, yet the printed game is the bare folder name, and
    // -parameters after it still takes effect.
    EXPECT_EQ(manifest.out.compare(0, GameLines("Quest", "x").size(), GameLines("Quest", "x")), 0) << manifest.out;

    // With one separator the game folder is found from the engine directory.
    fs::create_directories(engine.PathOf("loose"));
    // This folder lies beside games, not in it, so the run cannot depend on the game being an
    // installed one.
    engine.WriteFile("loose/game.gdf", "name=Loose\n");
    ProcessResult loose = engine.Run({"-gdf", "loose/game.gdf"});
    EXPECT_EQ(loose.exit_code, 1) << loose.err;
    EXPECT_EQ(loose.out.compare(0, GameLines("loose", "").size(), GameLines("loose", "")), 0) << loose.out;

    ProcessResult missing = engine.Run({"-package", engine.PathOf("none.gpk")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(Contains(missing.err, "Could not open package '" + engine.PathOf("none.gpk") + "'"));
}

TEST(CommandLineTest, FatalErrorsEndWithCodeOne) {
    EngineDirectory engine;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The "nope" message spans two lines, so its newline must match as well.
    const Case cases[] = {
        {{"-gdf", "x.txt"}, "file needs to be '.gdf'"},
        {{"-game", "nope"}, "Could not open game...\n'nope'"},
        {{"-gdf", "/no/such/folder/game.gdf"}, "Could not enter 'games' directory"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        ProcessResult result = engine.Run(test.args);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(Contains(result.err, test.message)) << result.err;
    }
    // Has to stay after the loop: the cases above share this directory and would otherwise start
    // without the system scripts.
    engine.Remove("system/scripts");
    ProcessResult no_scripts = engine.Run({});
    EXPECT_EQ(no_scripts.exit_code, 1);
    EXPECT_TRUE(Contains(no_scripts.err, "System scripts directory not found"));
}

TEST(CommandLineTest, DefaultGameIsTheOnlyGameOrStartup) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> games;  // folder, name
        std::string runs;
    };
    // The startup game is expected unless exactly one game counts. An empty name or a leading dot
    // keeps a folder from counting, so "only" plus "nameless" still runs "only".
    const Case cases[] = {
        {"no games", {}, "startup"},
        {"one game", {{"only", "Only"}}, "only"},
        {"one game and one without a name", {{"only", "Only"}, {"nameless", ""}}, "only"},
        {"a dot folder is not a game", {{"only", "Only"}, {".hidden", "Hidden"}}, "only"},
        {"two games", {{"one", "One"}, {"two", "Two"}}, "startup"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new directory for each case, so that games added by one case do not change the count
        // in the next.
        EngineDirectory engine;
        for (const auto& [folder, name] : test.games) engine.AddGame(folder, name);
        // The argument is neither an option nor a package or manifest name, and the default game
        // is still chosen.
        ProcessResult result = engine.Run({"ignored-argument"});
        EXPECT_EQ(result.exit_code, 1) << result.err;  // none of them has a script
        EXPECT_EQ(result.out.compare(0, GameLines(test.runs, "").size(), GameLines(test.runs, "")), 0)
            << result.out;
    }
}

TEST(CommandLineTest, EngineDirectoryIsTheProgramFolderUnlessSet) {
    EngineDirectory engine;
    engine.AddGame("mine", "Mine");
    // The copy makes the temporary directory the program's own folder. "mine" is installed there,
    // so its name in the output shows which directory was used.
    fs::copy_file(StagePath("engine"), engine.PathOf("engine"));
    fs::permissions(engine.PathOf("engine"), fs::perms::owner_all);
    // A value longer than 259 characters is not used.
    std::map<std::string, std::string> env = {{"TALVEK_DIRECTORY", std::string(300, 'x')},
                                              {"SDL_VIDEODRIVER", "offscreen"},
                                              {"TALVEK_INPUT", engine.PathOf("safety-input.txt")}};
    engine.WriteFile("safety-input.txt", kSafetyInput);
    // Started directly, not through engine.Run, because the program has to be the copy and
    // TALVEK_DIRECTORY the overlong value.
    ProcessResult result = RunProcess({engine.PathOf("engine")}, env);
    EXPECT_EQ(result.exit_code, 1) << result.err;  // the game has no script
    EXPECT_EQ(result.out.compare(0, GameLines("mine", "").size(), GameLines("mine", "")), 0) << result.out;
}

TEST(CommandLineTest, FedWindowEventsTakeTheWindowProcedurePath) {
    EngineDirectory engine;
    struct Case {
        const char* feed;
        bool game_runs;
    };
    // F4 closes the window only while ALT is held: the second case ends before any game, whereas
    // the last one presses F4 alone and the game runs.
    const Case cases[] = {
        {"0 close\n", false},
        {"0 down KEY_ALT\n0 press KEY_F4\n", false},
        {"0 press KEY_F10\n", true},  // the driver switches to full screen; the game goes on
        {"0 press KEY_F4\n0 press KEY_F11\n0 press KEY_F12\n0 mouse 5 5\n0 wheel 120\n", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.feed);
        // The startup game has no script: its error screen waits for a key.
        engine.WriteFile("feed.txt", std::string(test.feed) + kSafetyInput);
        ProcessResult result = engine.Run({}, {{"TALVEK_INPUT", engine.PathOf("feed.txt")}});
        // A game that runs here is the startup game without a script, hence 1; a close before it
        // starts gives 0.
        EXPECT_EQ(result.exit_code, test.game_runs ? 1 : 0) << result.err;
        EXPECT_EQ(Contains(result.out, "Game: \"startup\""), test.game_runs) << result.out;
    }
}

TEST(CommandLineTest, RunsInARealWindowUnderX) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    EngineDirectory engine;
    engine.AddGame("A", "Alpha");
    engine.WriteFile("safety-input.txt", kSafetyInput);
    // With -a, xvfb-run picks a free display number, so a display already in use does not make the
    // start fail.
    ProcessResult result = RunProcess(
        {"/usr/bin/xvfb-run", "-a", StagePath("engine"), "-game", "A"},
        {{"TALVEK_DIRECTORY", engine.path()}, {"SDL_VIDEODRIVER", "x11"}, {"ALSOFT_DRIVERS", "null"},
         {"TALVEK_INPUT", engine.PathOf("safety-input.txt")}});
    EXPECT_EQ(result.exit_code, 1) << result.err;  // A has no script
    EXPECT_TRUE(Contains(result.out, GameLines("A", ""))) << result.out;
    // The game lines alone would not prove that a window was opened, so the notice about a missing
    // OpenGL window must be absent too.
    EXPECT_FALSE(Contains(result.err, "OpenGL window not available")) << result.err;
}

}  // namespace
