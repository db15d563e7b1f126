// Runs the real staged engine on test games: a temporary engine directory
// holding the stage's system folder, an engine.ini and copies of the chosen
// games of tests/script/games, headless (offscreen video, no sound) with an
// input feed that ends key waits and, at last, the program.
#pragma once

#include <string>
#include <vector>

struct EngineRunResult {
    int exit_code = -1;  // -1 when the engine had to be killed
    std::string out;
    std::string err;
};

class EngineRun {
public:
    // games: folder names under tests/script/games, copied to games/.
    explicit EngineRun(const std::vector<std::string>& games, bool allow_networking = true);
    ~EngineRun();

    // input_feed: the lines of the TALVEK_INPUT file.
    EngineRunResult Run(const std::vector<std::string>& args, const std::string& input_feed) const;

    // The texts of a log written by a game, one per entry ("Log opened" and
    // "Log closed" lines and the time stamps left out).
    std::vector<std::string> LogEntries(const std::string& game, const std::string& log_name) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
