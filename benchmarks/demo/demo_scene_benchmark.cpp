// Millbrook run by the staged engine with fed keys (headless, on the
// software OpenGL of the machine unless a display is set up for it):
//   BM_TitleFirstFrame  engine start to the first title frame on screen
//   BM_VillageScene     CPU use (percent of one core) and resident memory
//                       while the village is shown for ten seconds
// A probe script marks the first title frame by writing other/first-frame
// right after it was flipped.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_process.h"

namespace fs = std::filesystem;

// POSIX leaves it to the program to declare this; StartEngine copies it into the engine's
// environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// main.js is evaluated first so that DrawTitleScreen exists to be wrapped. The wrapper only sets
// drawn; the file is written by the next FlipScreen, after the real flip has returned. The marked
// flag keeps later flips from opening the file again.
constexpr const char kProbe[] = R"(
EvaluateScript("main.js");
var firstFrame = { drawn: false, marked: false };
var realDrawTitleScreen = DrawTitleScreen;
DrawTitleScreen = function (menu, frame) {
  realDrawTitleScreen(menu, frame);
  firstFrame.drawn = true;
};
var realFlipScreen = FlipScreen;
FlipScreen = function () {
  realFlipScreen();
  if (firstFrame.drawn && !firstFrame.marked) {
    firstFrame.marked = true;
    OpenRawFile("first-frame", true).close();
  }
};
)";

// A fresh engine directory holding only the demo, started from its probe.
struct DemoDirectory {
    // Works on a copy because the manifest is rewritten and a script added. The directory member
    // is already constructed when this body runs, although it is declared below.
    DemoDirectory() {
        fs::copy(StagePath("games/millbrook"), directory.PathOf("games/millbrook"), fs::copy_options::recursive);
        std::string manifest;
        {
            // The inner scope closes the manifest before WriteFile replaces the same file.
            std::ifstream in(directory.PathOf("games/millbrook/game.gdf"));
            std::stringstream text;
            text << in.rdbuf();
            manifest = text.str();
        }
        // 14 is the length of "script=main.js". The manifest must contain exactly that text:
        // otherwise find returns npos and replace throws std::out_of_range.
        manifest.replace(manifest.find("script=main.js"), 14, "script=probe.js");
        directory.WriteFile("games/millbrook/game.gdf", manifest);
        directory.WriteFile("games/millbrook/scripts/probe.js", kProbe);
    }
    EngineDirectory directory;
};

// CPU seconds (user and system) of a running process, from /proc.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field is the command name in parentheses, which may itself hold spaces or
    // parentheses, so counting starts from the last one. Skipping ") " lands on field 3, where the
    // loop below begins.
    size_t end = text.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are the user and system time in clock ticks. With 100 ticks a second, 250
    // and 50 add up to 3 seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The kernel gives VmRSS in kB; stod skips the blanks before the number and stops at the unit, so
// "VmRSS:   51200 kB" becomes 50. Without such a line the result is 0.
double ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Returns the child's process id, or -1 when it could not be spawned. The caller must pass a valid
// id to Finish, and keep the directory alive until then, since the engine runs from it and is
// given the path of its feed file.
pid_t StartEngine(const EngineDirectory& directory, const std::string& feed) {
    directory.WriteFile("feed.txt", feed);
    std::vector<std::string> env_strings;
    for (char** entry = environ; *entry != nullptr; ++entry) env_strings.emplace_back(*entry);
    for (const char* extra : {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"}) env_strings.emplace_back(extra);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        env_strings.emplace_back("SDL_VIDEODRIVER=offscreen");
    env_strings.push_back("TALVEK_DIRECTORY=" + directory.path());
    env_strings.push_back("TALVEK_INPUT=" + directory.PathOf("feed.txt"));
    std::vector<char*> env;
    // Pointers are taken only once env_strings is complete, because a later push_back could move
    // the strings and leave them dangling.
    for (std::string& entry : env_strings) env.push_back(entry.data());
    env.push_back(nullptr);
    std::string program = StagePath("engine"), game_flag = "-game", game = "millbrook";
    char* args[] = {program.data(), game_flag.data(), game.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn reports failure through its return value, and pid is then reset to the -1 that
    // callers test for.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args, env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reaps the engine, which is expected to end through its own feed. WNOHANG makes waitpid return 0
// while the child still runs; after 30 seconds it is killed, and the blocking waitpid collects it
// so that no zombie remains.
void Finish(pid_t pid) {
    auto deadline = Clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void BM_TitleFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // A new directory for each iteration, so the marker of the previous run cannot end the
        // wait early.
        DemoDirectory demo;
        const fs::path marker = demo.directory.PathOf("games/millbrook/other/first-frame");
        auto start = Clock::now();
        pid_t pid = StartEngine(demo.directory, "3000 press KEY_ESCAPE\n8000 close\n");
        if (pid < 0) {
            state.SkipWithError("the engine did not start");
            return;
        }
        // Polled every millisecond, which bounds how finely the start can be timed; the wait gives
        // up after ten seconds.
        while (!fs::exists(marker) && Clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Set before Finish, so neither copying the demo nor shutting the engine down counts.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        Finish(pid);
    }
}
BENCHMARK(BM_TitleFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VillageScene(benchmark::State& state) {
    for (auto _ : state) {
        DemoDirectory demo;
        // New game at 1 s; the village from 3 s to 13 s is measured; then
        // Escape saves and leaves to the title, and Escape there ends it.
        pid_t pid = StartEngine(demo.directory,
                                "1000 press KEY_ENTER\n14000 down KEY_ESCAPE\n14150 up KEY_ESCAPE\n"
                                "16000 press KEY_ESCAPE\n20000 close\n");
        if (pid < 0) {
            state.SkipWithError("the engine did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // Taken as a difference so that the processor time of starting up and of the title is left
        // out. 1.5 seconds used over 10 seconds of wall time give 15 percent.
        double cpu_before = CpuSeconds(pid);
        auto wall_before = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double cpu = CpuSeconds(pid) - cpu_before;
        double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
        state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
        // Must be read before Finish: once the process is gone there is no status file to read. At
        // this point the feed's Escape at 14 s is still about a second away.
        state.counters["resident_mb"] = ResidentMegabytes(pid);
        state.SetIterationTime(wall);
        Finish(pid);
    }
}
// One iteration is fixed because each takes well over ten seconds, and the library would otherwise
// choose the count itself.
BENCHMARK(BM_VillageScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
