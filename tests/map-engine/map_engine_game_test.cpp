// Starting and ending the map engine in games run by the real staged engine,
// with keys fed through its window's event queue (games/basics).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/map-engine/map_file_builder.h"
#include "tests/support/engine_run.h"

namespace {

using namespace map_engine_test;

std::vector<std::string> RunBasics(const std::string& parameters, const std::string& feed, std::string* out,
                                   std::vector<std::string>* handed = nullptr) {
    EngineRun engine({"basics", "handed"});
    const std::string game = engine.path() + "/games/basics";
    TestMap map;
    for (int i = 0; i < 4; ++i) map.tiles.push_back(PatternTile(i));
    map.layers.push_back(MakeLayer(8, 6, [](int x, int y) { return (x + y) % 4; }));
    std::filesystem::create_directories(game + "/maps");
    WriteBytes(game + "/maps/smoke.rmp", EncodeMap(map));
    EngineRunResult result = engine.Run({"-game", "basics", "-parameters", parameters}, feed + "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    *out = result.out;
    if (handed != nullptr) *handed = engine.LogEntries("handed", "result.log");
    return engine.LogEntries("basics", "result.log");
}

TEST(MapEngineGameTest, AScriptEndsTheMapEngine) {
    std::string out;
    EXPECT_EQ(RunBasics("smoke", "", &out),
              (std::vector<std::string>{"entered smoke.rmp layers 1 tiles 4", "returned false"}))
        << out;
}

// ExecuteGame in an update script stops the map engine and ends the run at
// once: nothing after it runs, the named game starts, then the first again.
TEST(MapEngineGameTest, ExecuteGameInAMapScriptEndsTheRun) {
    std::string out;
    std::vector<std::string> handed;
    EXPECT_EQ(RunBasics("execute", "", &out, &handed),
              (std::vector<std::string>{"entered", "execute", "back", "returned false"}))
        << out;
    EXPECT_EQ(handed, (std::vector<std::string>{"handed []"})) << out;
}

TEST(MapEngineGameTest, EscapeEndsTheMapEngineOnlyWhileUnbound) {
    std::string out;
    EXPECT_EQ(RunBasics("escape", "800 down KEY_ESCAPE\n+100 up KEY_ESCAPE\n", &out),
              (std::vector<std::string>{"entered", "returned false"}))
        << out;
    // Bound, Escape runs its scripts; the up script unbinds it, and the next
    // press ends the engine.
    EXPECT_EQ(RunBasics("escape bound",
                        "800 down KEY_ESCAPE\n+100 up KEY_ESCAPE\n+400 down KEY_ESCAPE\n+100 up KEY_ESCAPE\n", &out),
              (std::vector<std::string>{"entered", "escape down", "escape up", "returned false"}))
        << out;
}

// A loop that is always late draws every 21st frame; F1 turns frame skipping
// off (every frame drawn), but not while it is bound.
TEST(MapEngineGameTest, FrameSkippingAndF1) {
    std::string out;
    std::vector<std::string> log = RunBasics("skipping", "1500 down KEY_F1\n+100 up KEY_F1\n", &out);
    ASSERT_EQ(log.size(), 3u) << out;
    EXPECT_EQ(log[0], "entered");
    EXPECT_TRUE(std::regex_match(log[1], std::regex("(s{20}r)+s{0,20}r{10}"))) << log[1];
    EXPECT_EQ(log[2], "returned false");

    log = RunBasics("skipping, F1 bound", "800 down KEY_F1\n+100 up KEY_F1\n", &out);
    const std::string cycle = std::string(20, 's') + "r";
    EXPECT_EQ(log, (std::vector<std::string>{"entered", "f1", cycle + cycle + cycle, "returned false"})) << out;
}

}  // namespace
