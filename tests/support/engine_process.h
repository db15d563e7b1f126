// Runs the staged engine and config programs as real processes against a
// temporary engine directory, with no display and no sound card.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// Input for runs that would wait for a person: a few key presses (which end
// an error screen), then a close request.
constexpr const char* kSafetyInput =
    "1500 press KEY_ENTER\n3000 press KEY_ENTER\n6000 press KEY_ENTER\n20000 close\n";

struct ProcessResult {
    int exit_code = -1;  // -1 when it had to be killed
    std::string out;
    std::string err;
};

// A temporary engine directory laid out like a fresh installation: engine.ini
// naming talvek_gl.so, startup/game.gdf, an empty games/ and the staged
// system/ folder (drivers included when they are built), plus the config
// program. Removed again when the object goes.
class EngineDirectory {
public:
    EngineDirectory();
    ~EngineDirectory();

    const std::string& path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void Remove(const std::string& name) const;
    // A folder under games/ with a game.gdf naming it (no name key when empty).
    void AddGame(const std::string& folder, const std::string& name) const;
    // Replaces system/video with a folder holding these drivers: the built
    // ones where they exist, otherwise empty files of those names.
    void SetVideoDrivers(const std::vector<std::string>& names) const;

    // Runs <stage>/<program> with TALVEK_DIRECTORY set to this directory.
    // extra_env entries override; an empty value removes the variable.
    // kill_when, when given, is asked every few milliseconds while the
    // program runs and kills it (SIGKILL) as soon as it answers true.
    ProcessResult Run(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& extra_env = {},
                      const std::string& program = "engine",
                      const std::function<bool()>& kill_when = {}) const;

private:
    std::string path_;
};

// Runs a program with exactly these arguments (args[0] is the program) and
// environment additions; stdin is /dev/null. kill_when as for
// EngineDirectory::Run.
ProcessResult RunProcess(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::function<bool()>& kill_when = {});

std::string StagePath(const std::string& name);

// The texts of a log file's entries, one per entry ("Log opened" and "Log
// closed" lines and the time stamps left out).
std::vector<std::string> LogEntriesOf(const std::string& log_text);
