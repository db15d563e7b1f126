// Runs the real staged engine on test games: a temporary engine directory
// (see engine_process.h) with an engine.ini and copies of the chosen games,
// headless, with an input feed that ends key waits and, at last, the program.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

using EngineRunResult = ProcessResult;

class EngineRun {
public:
    // games: folder names under games_folder, copied to games/.
    EngineRun(const std::string& games_folder, const std::vector<std::string>& games,
              bool allow_networking = true);
#ifdef TALVEK_TEST_GAMES
    // The test area's own games folder.
    explicit EngineRun(const std::vector<std::string>& games, bool allow_networking = true)
        : EngineRun(TALVEK_TEST_GAMES, games, allow_networking) {}
#endif

    // input_feed: the lines of the TALVEK_INPUT file; extra_env and kill_when
    // as for EngineDirectory::Run.
    EngineRunResult Run(const std::vector<std::string>& args, const std::string& input_feed,
                        const std::map<std::string, std::string>& extra_env = {},
                        const std::function<bool()>& kill_when = {}) const;
    EngineRunResult Run(const std::vector<std::string>& args, const std::string& input_feed,
                        const std::function<bool()>& kill_when) const {
        return Run(args, input_feed, {}, kill_when);
    }

    // The texts of a log written by a game, one per entry ("Log opened" and
    // "Log closed" lines and the time stamps left out).
    std::vector<std::string> LogEntries(const std::string& game, const std::string& log_name) const;

    const std::string& path() const { return directory_.path(); }
    const EngineDirectory& directory() const { return directory_; }

private:
    EngineDirectory directory_;
};
