// A start on a machine with no sound card and no display server: standard
// error holds the engine's own notice and nothing the libraries print.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/engine_process.h"

namespace {

TEST(QuietStartTest, NoSoundCardAndNoDisplayPrintOnlyTheEnginesNotice) {
    EngineDirectory engine;
    // A startup game that draws frames until the window is closed.
    engine.WriteFile("startup/game.gdf", "name=Startup\nscript=main.js\n");
    std::filesystem::create_directories(engine.PathOf("startup/scripts"));
    engine.WriteFile("startup/scripts/main.js", "function game() { while (true) FlipScreen(); }\n");
    engine.WriteFile("feed.txt", "1500 close\n");
    const ProcessResult result = engine.Run(
        {}, {{"TALVEK_INPUT", engine.PathOf("feed.txt")},
             // SDL probes its video back-ends on its own and lands on offscreen.
             {"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""},
             // OpenAL Soft through ALSA, to a card that does not exist.
             {"ALSOFT_DRIVERS", "alsa"}, {"ALSA_CARD", "NoSuchCard"}, {"ALSOFT_LOGLEVEL", ""}});
    EXPECT_EQ(result.exit_code, 0) << result.err << result.out;
    std::istringstream lines(result.err);
    int notices = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line, "Audio: no output device 'directsound', playing into the null device");
        ++notices;
    }
    EXPECT_EQ(notices, 1) << result.err;
}

}  // namespace
