// Runs that end the hard way, with the engine started through a shell: a
// SIGTERM while a loop runs inside an evaluated script, and a game that runs
// out of memory in a bounded address space and must still show its error
// screen and end on a key.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/engine_run.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the staged engine with args through `sh -c shell_script sh extra...
// engine args...`, headless, with input_feed as the unattended input.
EngineRunResult RunThroughShell(const EngineRun& engine, const std::string& shell_script,
                                const std::vector<std::string>& extra, const std::vector<std::string>& args,
                                const std::string& input_feed) {
    const std::string feed = engine.path() + "/input.txt";
    std::ofstream(feed, std::ios::binary) << input_feed;
    std::vector<std::string> command = {"/bin/sh", "-c", shell_script, "sh"};
    command.insert(command.end(), extra.begin(), extra.end());
    command.push_back(StagePath("engine"));
    command.insert(command.end(), args.begin(), args.end());
    return RunProcess(command, {{"TALVEK_DIRECTORY", engine.path()},
                                {"TALVEK_INPUT", feed},
                                {"SDL_VIDEODRIVER", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"ALSOFT_DRIVERS", "null"}});
}

// SDL turns SIGTERM into a quit request, which must be honoured although the
// script never returns to a place that reads the window's messages. The
// signal is sent once the game has logged that it spins.
TEST(HardEndsTest, SigtermEndsALoopInAnEvaluatedScript) {
    EngineRun engine({"endless_loop"});
    const std::string log = engine.path() + "/games/endless_loop/logs/result.log";
    const char kSendSigterm[] =
        "log=$1; shift; \"$@\" & pid=$!; i=0\n"
        "while [ ! -s \"$log\" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done\n"
        "kill -TERM $pid; wait $pid\n";
    EngineRunResult result =
        RunThroughShell(engine, kSendSigterm, {log}, {"-game", "endless_loop"}, "30000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(engine.LogEntries("endless_loop", "result.log"), std::vector<std::string>{"spinning"});
}

// The address space is bounded so that the game's blocks exhaust it quickly
// without filling the machine's memory. Which gives out first depends on
// timing: an allocation that fails ("out of memory") or the script memory
// limit, checked every few milliseconds ("Out of script memory"); the run
// must end the same way after either. The error screen is drawn after the
// run's script memory is given back; a key ends it and the first game runs
// again.
TEST(HardEndsTest, RunningOutOfMemoryEndsOnTheErrorScreen) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an unbounded address space";
#endif
    EngineRun engine({"memory_host", "memory_bomb"});
    const char kBoundedAddressSpace[] = "ulimit -v 8388608 && exec \"$@\"";  // 8 GiB
    EngineRunResult result = RunThroughShell(engine, kBoundedAddressSpace, {}, {"-game", "memory_host"},
                                             "1500 press KEY_ENTER\n2500 press KEY_ENTER\n4000 press KEY_ENTER\n"
                                             "30000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_TRUE(Contains(result.out, "out of memory") || Contains(result.out, "Out of script memory")) << result.out;
    EXPECT_EQ(engine.LogEntries("memory_host", "result.log"), (std::vector<std::string>{"started", "back"}));
}

}  // namespace
