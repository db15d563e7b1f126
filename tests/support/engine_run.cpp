/*
 * Prepares an EngineDirectory with its own engine.ini and copies of games, then runs the engine
 * there on an input feed and reads back the logs.
 */
#include "tests/support/engine_run.h"

#include <filesystem>

namespace fs = std::filesystem;

EngineRun::EngineRun(const std::string& games_folder, const std::vector<std::string>& games,
                     bool allow_networking) {
    directory_.WriteFile("engine.ini", std::string("[Video]\nDriver=talvek_gl.so\n\n[Network]\nAllowNetworking=") +
                                           (allow_networking ? "1" : "0") + "\n");
    // The games are copied, not linked, so logs they write stay in the temporary directory.
    for (const std::string& game : games)
        fs::copy(games_folder + "/" + game, directory_.PathOf("games/" + game), fs::copy_options::recursive);
}

EngineRunResult EngineRun::Run(const std::vector<std::string>& args, const std::string& input_feed,
                               const std::map<std::string, std::string>& extra_env,
                               const std::function<bool()>& kill_when) const {
    directory_.WriteFile("input.txt", input_feed);
    std::map<std::string, std::string> env = extra_env;
    // Set after copying extra_env, so input_feed wins over a TALVEK_INPUT given there and over the
    // default feed of EngineDirectory::Run.
    env["TALVEK_INPUT"] = directory_.PathOf("input.txt");
    return directory_.Run(args, env, "engine", kill_when);
}

std::vector<std::string> EngineRun::LogEntries(const std::string& game, const std::string& log_name) const {
    return LogEntriesOf(directory_.ReadFile("games/" + game + "/logs/" + log_name));
}
