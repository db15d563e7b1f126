// The real staged engine running a game on the vx-gl driver.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/engine_run.h"

namespace {

TEST(VxGameTest, AGameDrawsAndReadsBackThroughTheDriver) {
    EngineRun engine({"vx_drawing"});
    std::ofstream(engine.path() + "/engine.ini") << "[Video]\nDriver=vx-gl.so\n\n[Network]\nAllowNetworking=0\n";
    EngineRunResult result = engine.Run({"-game", "vx_drawing"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[VX-GL] Using faster linear approximations."), std::string::npos) << result.out;
    const std::vector<std::string> expected = {
        "screen: 160x120",
        "grabbed: CreateColor(200,10,20) CreateColor(200,10,20) CreateColor(0,0,0) CreateColor(0,0,255)"
        " CreateColor(0,255,0)",
        "masked: CreateColor(255,0,0)",
        "clip: 50 50 10 10",
    };
    EXPECT_EQ(engine.LogEntries("vx_drawing", "result.log"), expected);
    // The driver logs its start-up in the working directory: the game's
    // folder, where the first resolution switch happens.
    std::ifstream log(engine.path() + "/games/vx_drawing/vxgl.log");
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first, "Opened Function glGenBuffers");
}

}  // namespace
