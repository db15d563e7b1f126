// Images, surfaces and screen drawing in games run by the real staged engine
// with its talvek_gl driver, and the message a game author sees.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/engine_run.h"

namespace {

TEST(DrawingGameTest, ImagesSurfacesAndTheScreenMeetInARealRun) {
    EngineRun engine({"drawing"});
    std::filesystem::create_directories(engine.path() + "/games/drawing/images");
    EngineRunResult result = engine.Run({"-game", "drawing"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    // These are the lines the game leaves in result.log. They are compared as a whole list, so a
    // missing, extra or reordered line fails the test as much as a wrong colour does.
    const std::vector<std::string> expected = {
        "screen: 160x120",
        "arrows: true true true",
        "grabbed: CreateColor(200,10,20) CreateColor(200,10,20) CreateColor(0,0,0) CreateColor(0,0,255)"
        " CreateColor(0,0,255)",
        "saved: true",
        "loaded: CreateColor(255,255,255) CreateColor(0,0,0,0) 8x8",
        "blitted: CreateColor(255,255,255) CreateColor(0,0,0)",
    };
    EXPECT_EQ(engine.LogEntries("drawing", "result.log"), expected);
}

// The "negative" parameter makes the game ask for a surface of -1 by 5. The expected text carries
// the script name and line, so moving that call within main.js breaks this test.
TEST(DrawingGameTest, ANegativeSurfaceSizeReachesTheErrorScreen) {
    EngineRun engine({"drawing"});
    std::string feed;
    // Enter is pressed at 1500, 2000 and so on up to 7500, so the run does not hang on one
    // well-timed key press; the close at 8000 follows the last of them.
    for (int t = 1500; t < 8000; t += 500) feed += std::to_string(t) + " press KEY_ENTER\n";
    EngineRunResult result = engine.Run({"-game", "drawing", "-parameters", "negative"}, feed + "8000 close\n");
    EXPECT_NE(result.out.find("Script error in 'scripts/main.js', line: 6\n\n"
                              "CreateSurface() failed\nSurfaces cannot have negative sizes...\n'-1 by 5'\n"),
              std::string::npos)
        << result.out;
}

}  // namespace
