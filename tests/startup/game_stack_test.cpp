/*
 * Drives RunGames with scripted games instead of real ones, to check the order in which games run,
 * restart and return. A factory set through the game hooks creates a ScriptedRun for each run,
 * which looks up its outcome by folder and run number in the globals and logs itself. The test
 * then compares that log with the expected order.
 */
#include "engine/startup/game_stack.h"

#include "engine/startup/game_hooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    std::string next_game;
    bool restart = false;
};

// What each game does on its n-th run, and the log of runs: folder(parameters).
std::map<std::string, std::vector<Outcome>> g_script;
std::map<std::string, size_t> g_runs;
std::vector<std::string> g_log;

class ScriptedRun : public game_hooks::GameRun {
public:
    explicit ScriptedRun(std::string parameters) : parameters_(std::move(parameters)) {}
    std::string RunGame() override {
        // The folder is taken from the current directory, so the log also proves that RunGames
        // entered each game's folder before running it.
        std::string folder = fs::current_path().filename().string();
        g_log.push_back(folder + "(" + parameters_ + ")");
        size_t run = g_runs[folder]++;
        const std::vector<Outcome>& outcomes = g_script[folder];
        // Runs beyond the script get an empty outcome, naming no next game and asking for no
        // restart, so a game that is returned to simply ends.
        Outcome outcome = run < outcomes.size() ? outcomes[run] : Outcome{};
        restart_ = outcome.restart;
        return outcome.next_game;
    }
    bool RestartRequested() const override { return restart_; }

private:
    std::string parameters_;
    bool restart_ = false;
};

std::unique_ptr<game_hooks::GameRun> CreateScriptedRun(IFileSystem&, const std::string&,
                                                       const std::string& parameters) {
    return std::make_unique<ScriptedRun>(parameters);
}

TEST(GameStackTest, HandedOverGamesReturnToTheGameThatNamedThem) {
    std::string pattern = (fs::temp_directory_path() / "talvek-stack-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path games = pattern;
    for (const char* folder : {"A", "B", "C"}) fs::create_directories(games / folder);
    // A hands over to B; B restarts once, then hands over to C.
    g_script["A"] = {{(games / "B").string(), false}};
    g_script["B"] = {{"", true}, {(games / "C").string(), false}};

    fs::path before = fs::current_path();
    fs::current_path(games);
    game_hooks::SetGameRunFactory(CreateScriptedRun);
    RunGames("A", "p");
    game_hooks::SetGameRunFactory(nullptr);
    EXPECT_EQ(fs::current_path(), fs::canonical(games));
    fs::current_path(before);

    // A hands over to B, which restarts once and then hands over to C. C ends, B runs a third time
    // and ends, and A runs again. A keeps its parameter p on return, while games handed over to
    // get none.
    const std::vector<std::string> expected = {"A(p)", "B()", "B()", "C()", "B()", "A(p)"};
    EXPECT_EQ(g_log, expected);
    fs::remove_all(games);
}

}  // namespace
