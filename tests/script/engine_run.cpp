/*
 * Runs the built engine as a child process on a throwaway folder and gathers its exit code, output
 * and logs. The constructor lays out that folder with copied games, linked system files and an
 * engine.ini, and the destructor deletes it. Run() points the child at the folder through
 * environment variables and waits for it to end. Logs stay in the folder between runs, so
 * LogEntries() is called after Run() and while the object lives. Runs on one object share
 * input.txt and must not overlap.
 */
#include "engine_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);

// A file that cannot be opened gives an empty string, not an error.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// mkstemp creates the file as well as naming it, so it already exists when the child opens it
// without O_CREAT. The caller removes it.
std::string MakeTempFile(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
}

}  // namespace

EngineRun::EngineRun(const std::vector<std::string>& games, bool allow_networking) {
    std::string pattern = (fs::temp_directory_path() / "talvek-games-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::create_directories(path_ + "/games");
    fs::create_directories(path_ + "/system");
    // Entries are linked one by one so that system is a real folder, and a missing scripts folder
    // can be added without touching the stage.
    for (const auto& entry : fs::directory_iterator(std::string(TALVEK_TEST_STAGE) + "/system"))
        fs::create_symlink(entry.path(), path_ + "/system/" + entry.path().filename().string());
    if (!fs::exists(path_ + "/system/scripts")) fs::create_directories(path_ + "/system/scripts");
    std::ofstream(path_ + "/engine.ini") << "[Video]\nDriver=talvek_gl.so\n\n[Network]\nAllowNetworking="
                                         << (allow_networking ? 1 : 0) << "\n";
    // Games are copied, not linked, so what a run writes stays in the temporary folder.
    for (const std::string& game : games)
        fs::copy(std::string(TALVEK_TEST_GAMES) + "/" + game, path_ + "/games/" + game, fs::copy_options::recursive);
}

EngineRun::~EngineRun() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code error;
    fs::remove_all(path_, error);
}

EngineRunResult EngineRun::Run(const std::vector<std::string>& args, const std::string& input_feed) const {
    std::string feed = path_ + "/input.txt";
    // The temporary stream closes at the end of this statement, so the feed is complete before the
    // child starts.
    std::ofstream(feed) << input_feed;

    std::vector<std::string> env_strings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "TALVEK_", 7) != 0 && std::strncmp(*entry, "SDL_", 4) != 0)
            env_strings.push_back(*entry);
    }
    env_strings.push_back("TALVEK_DIRECTORY=" + path_);
    env_strings.push_back("TALVEK_INPUT=" + feed);
    env_strings.push_back("SDL_VIDEODRIVER=offscreen");
    env_strings.push_back("SDL_AUDIODRIVER=dummy");
    env_strings.push_back("ALSOFT_DRIVERS=null");
    std::vector<char*> env;
    // These pointers lead into env_strings, which must not grow from here on, since reallocation
    // could leave them dangling.
    for (std::string& entry : env_strings) env.push_back(entry.data());
    env.push_back(nullptr);

    std::vector<std::string> arg_strings = {std::string(TALVEK_TEST_STAGE) + "/engine"};
    arg_strings.insert(arg_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : arg_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::string out_path = MakeTempFile("talvek-out-");
    std::string err_path = MakeTempFile("talvek-err-");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to files, so the child cannot block on a full pipe while this process only
    // waits.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_TRUNC, 0);

    EngineRunResult result;
    pid_t child = 0;
    // If the spawn fails, the result keeps its default exit code and both outputs are empty.
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
        auto deadline = std::chrono::steady_clock::now() + kTimeout;
        int status = 0;
        for (;;) {
            // WNOHANG returns 0 while the child runs, so the loop can check the deadline every 10
            // milliseconds.
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                // A child ended by a signal has no exit status and is reported as -1.
                result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // The killed child still has to be waited for, or it would remain as a zombie.
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWhole(out_path);
    result.err = ReadWhole(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return result;
}

std::vector<std::string> EngineRun::LogEntries(const std::string& game, const std::string& log_name) const {
    std::vector<std::string> entries;
    std::istringstream lines(ReadWhole(path_ + "/games/" + game + "/logs/" + log_name));
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first mark splits the line: "x -- a -- b" gives "a -- b". Lines without a mark
        // are skipped.
        size_t mark = line.find(" -- ");
        if (mark != std::string::npos) entries.push_back(line.substr(mark + 4));
    }
    return entries;
}
