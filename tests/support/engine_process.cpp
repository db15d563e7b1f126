/*
 * Builds a throwaway engine directory for a test, points a program from the stage at it and hands
 * back what it printed and how it ended. The constructor lays the directory out, partly as links
 * into the stage; the test then adds games, files or drivers before Run, which prepares the
 * environment and leaves the process itself to RunProcess. The directory goes with its
 * EngineDirectory object, so files the program left there have to be read while that object lives.
 */
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr auto kProcessTimeout = std::chrono::seconds(60);

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string StagePath(const std::string& name) { return std::string(TALVEK_TEST_STAGE) + "/" + name; }

EngineDirectory::EngineDirectory() {
    std::string pattern = (fs::temp_directory_path() / "talvek-engine-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::copy_file(std::string(TALVEK_TEST_CONTENT) + "/engine.ini", PathOf("engine.ini"));
    fs::create_directories(PathOf("startup"));
    WriteFile("startup/game.gdf", "name=Startup\n");
    fs::create_directories(PathOf("games"));
    fs::create_directories(PathOf("system"));
    std::error_code error;
    // Links the entries of system/ one by one instead of the folder as a whole, so that a test can
    // replace one of them here while the stage keeps its own. With the error code, a stage without
    // system/ gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(StagePath("system"), error)) {
        fs::create_symlink(entry.path(), PathOf("system/" + entry.path().filename().string()));
    }
    if (!Exists("system/scripts")) fs::create_directories(PathOf("system/scripts"));
    fs::create_symlink(StagePath("config"), PathOf("config"));
}

EngineDirectory::~EngineDirectory() {
    std::error_code error;
    // remove_all deletes a symbolic link itself and not what it points to, so the stage outlives
    // the directory. The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, error);
}

void EngineDirectory::WriteFile(const std::string& name, const std::string& text) const {
    // The directory links most of system/ to the stage: a write through a
    // link would change the files every later test and benchmark runs with.
    const fs::path file = PathOf(name);
    // Resolves links in the folders above the file; the file's own link is checked separately
    // below. The closing slash makes the prefix test compare whole names: without it "/tmp/ab"
    // would also match "/tmp/abc".
    const std::string folder = fs::weakly_canonical(file.parent_path()).string() + "/";
    const std::string root = fs::canonical(path_).string() + "/";
    if (fs::is_symlink(file) || folder.compare(0, root.size(), root) != 0) {
        std::fprintf(stderr, "EngineDirectory::WriteFile: '%s' is linked from outside the directory\n", name.c_str());
        std::abort();
    }
    std::ofstream(file, std::ios::binary) << text;
}

std::string EngineDirectory::ReadFile(const std::string& name) const { return ReadWhole(PathOf(name)); }

bool EngineDirectory::Exists(const std::string& name) const { return fs::exists(PathOf(name)); }

void EngineDirectory::Remove(const std::string& name) const { fs::remove_all(PathOf(name)); }

void EngineDirectory::AddGame(const std::string& folder, const std::string& name) const {
    fs::create_directories(PathOf("games/" + folder));
    // An empty name leaves the name line out altogether, which gives a game that has an author but
    // no name.
    WriteFile("games/" + folder + "/game.gdf", name.empty() ? "author=Someone\n" : "name=" + name + "\n");
}

void EngineDirectory::SetVideoDrivers(const std::vector<std::string>& names) const {
    // Has to come first: system/video may be a link into the stage, and entries made through it
    // would land there. Removing it drops only the link, and a real folder takes its place.
    fs::remove_all(PathOf("system/video"));
    fs::create_directories(PathOf("system/video"));
    // Drivers that are built are the real ones, so that the engine can load them.
    for (const std::string& name : names) {
        std::string built = StagePath("system/video/" + name);
        if (fs::exists(built)) {
            fs::create_symlink(built, PathOf("system/video/" + name));
        } else {
            WriteFile("system/video/" + name, "");
        }
    }
}

ProcessResult EngineDirectory::Run(const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& extra_env,
                                   const std::string& program,
                                   const std::function<bool()>& kill_when) const {
    std::vector<std::string> command = {StagePath(program)};
    command.insert(command.end(), args.begin(), args.end());
    // Headless and silent, with nobody at the keyboard.
    std::string feed = PathOf("safety-input.txt");
    // A test that wrote its own safety-input.txt before Run keeps it.
    if (!Exists("safety-input.txt")) WriteFile("safety-input.txt", kSafetyInput);
    std::map<std::string, std::string> env = {
        {"TALVEK_DIRECTORY", path_},    {"TALVEK_INPUT", feed},
        {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"},
        {"ALSOFT_DRIVERS", "null"},
    };
    // Comes after the defaults so that the caller's values win; an empty value makes RunProcess
    // take the variable out of the child's environment.
    for (const auto& [name, value] : extra_env) env[name] = value;
    return RunProcess(command, env, kill_when);
}

ProcessResult RunProcess(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::function<bool()>& kill_when) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // Splits at the first '=' only, so "A=b=c" is the variable A with the value "b=c".
        if (equals != nullptr) merged[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : env) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : merged) env_strings.push_back(name + "=" + value);
    std::vector<char*> env_pointers;
    // Pointers are taken only once env_strings is complete, since a push_back that reallocates
    // would leave earlier ones dangling. The strings have to live until the spawn, and the list
    // ends in a null pointer.
    for (std::string& entry : env_strings) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> arg_strings = args;
    std::vector<char*> arg_pointers;
    for (std::string& arg : arg_strings) arg_pointers.push_back(arg.data());
    arg_pointers.push_back(nullptr);

    std::string out_pattern = (fs::temp_directory_path() / "talvek-out-XXXXXX").string();
    std::string err_pattern = (fs::temp_directory_path() / "talvek-err-XXXXXX").string();
    int out_fd = mkstemp(out_pattern.data());
    int err_fd = mkstemp(err_pattern.data());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to files instead of pipes, so a child that prints a lot never blocks on a full
    // pipe while the loop below only waits for its exit.
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    ProcessResult result;
    pid_t child;
    if (posix_spawn(&child, arg_pointers[0], &actions, nullptr, arg_pointers.data(), env_pointers.data()) == 0) {
        auto deadline = std::chrono::steady_clock::now() + kProcessTimeout;
        int status = 0;
        for (;;) {
            // WNOHANG returns at once while the child runs, so the deadline and kill_when are
            // looked at about every 5 ms. A child ended by a signal of its own gives -1.
            pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline || (kill_when && kill_when())) {
                kill(child, SIGKILL);
                // Waits for the killed child to be gone, so that no zombie stays behind. exit_code
                // is left as it was initialized, as it is when the spawn fails.
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out_fd);
    close(err_fd);
    result.out = ReadWhole(out_pattern);
    result.err = ReadWhole(err_pattern);
    unlink(out_pattern.c_str());
    unlink(err_pattern.c_str());
    return result;
}

std::vector<std::string> LogEntriesOf(const std::string& log_text) {
    std::vector<std::string> entries;
    std::istringstream lines(log_text);
    std::string line;
    while (std::getline(lines, line)) {
        // Keeps what follows the first " -- ", so "10:15 -- a -- b" gives "a -- b"; lines without
        // the mark are dropped.
        size_t mark = line.find(" -- ");
        if (mark != std::string::npos) entries.push_back(line.substr(mark + 4));
    }
    return entries;
}
