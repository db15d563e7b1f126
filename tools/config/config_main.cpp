// config: lists the video drivers of the engine directory, lets the person
// choose one (or takes talvek_gl.so, else the first, with --auto or when no
// terminal is attached) and writes engine.ini with it.
#include "engine/platform/directories.h"
#include "engine/startup/engine_config.h"
#include "tools/config/video_driver_choice.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void PrintUsage() {
    std::printf(
        "config [--auto]\n"
        "  Chooses the video driver the engine loads from system/video/ and writes engine.ini.\n"
        "  --auto  take talvek_gl.so (or the first driver found) without asking\n");
}

// Asks on the terminal; "" when input ends without a choice.
std::string AskForDriver(const std::vector<std::string>& drivers, const std::string& current,
                         const std::string& preferred) {
    std::printf("Video drivers in system/video:\n");
    for (size_t i = 0; i < drivers.size(); ++i) {
        std::printf("  %zu) %s%s\n", i + 1, drivers[i].c_str(), drivers[i] == current ? "  (current)" : "");
    }
    for (;;) {
        std::printf("Choose 1-%zu (Enter: %s): ", drivers.size(), preferred.c_str());
        // The prompt ends without a newline, so it may stay in the buffer unless it is flushed
        // before the wait for input.
        std::fflush(stdout);
        std::string line;
        // End of input finishes the prompt's line and returns "", which main turns into exit code
        // 1 without writing the file.
        if (!std::getline(std::cin, line)) {
            std::printf("\n");
            return "";
        }
        // Enter takes the preferred driver named in the prompt, which need not be the one marked
        // as current.
        if (line.empty()) return preferred;
        char* end = nullptr;
        long choice = std::strtol(line.c_str(), &end, 10);
        // The whole line must be a number: "2x" stops at the x, a lone space leaves end on that
        // space, and both ask again. With three drivers "3" returns drivers[2], while "0" and "4"
        // are out of range.
        if (*end == '\0' && choice >= 1 && choice <= static_cast<long>(drivers.size())) {
            return drivers[static_cast<size_t>(choice - 1)];
        }
        std::printf("Please enter a number from 1 to %zu.\n", drivers.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Without a terminal on standard input nobody can answer, so the choice is made as if --auto
    // had been given.
    bool automatic = !isatty(STDIN_FILENO);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--auto") == 0) {
            automatic = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "config: unknown option '%s'\n", argv[i]);
            PrintUsage();
            return 2;
        }
    }

    std::string engine_directory = GetEngineDirectory();
    std::vector<std::string> drivers = ListVideoDrivers(engine_directory);
    // Past this check preferred cannot be empty, so an empty choice further down can only mean
    // that the input ended.
    if (drivers.empty()) {
        std::fprintf(stderr, "config: no video drivers (*.so) in %s/system/video\n", engine_directory.c_str());
        return 1;
    }

    std::string path = engine_directory + "/engine.ini";
    EngineConfig config;
    // Read before the choice because the menu marks the current driver. Only video_driver changes
    // between here and the write, so the other fields go back as they stand in config after this
    // call.
    ReadEngineConfig(path, &config);
    std::string preferred = DefaultVideoDriver(drivers);
    std::string chosen = automatic ? preferred : AskForDriver(drivers, config.video_driver, preferred);
    if (chosen.empty()) {
        std::fprintf(stderr, "config: no driver chosen; engine.ini keeps its driver\n");
        return 1;
    }

    config.video_driver = chosen;
    if (!WriteEngineConfig(path, config)) {
        std::fprintf(stderr, "config: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("Video driver: %s\nWritten: %s\n", chosen.c_str(), path.c_str());
    return 0;
}
