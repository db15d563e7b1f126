#include <gtest/gtest.h>

#include <filesystem>

#include "tests/map-engine/map_file_builder.h"
#include "tests/support/engine_run.h"

namespace {

using namespace map_engine_test;

TestMap SimpleMap() {
    TestMap map;
    for (int i = 0; i < 4; ++i) map.tiles.push_back(PatternTile(i));
    map.layers.push_back(MakeLayer(8, 6, [](int x, int y) { return (x + y) % 4; }));
    return map;
}

TEST(MapEngineGameTest, Smoke) {
    EngineRun engine({"basics"});
    const std::string game = engine.path() + "/games/basics";
    std::filesystem::create_directories(game + "/maps");
    WriteBytes(game + "/maps/smoke.rmp", EncodeMap(SimpleMap()));
    EngineRunResult result = engine.Run({"-game", "basics"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(engine.LogEntries("basics", "result.log"),
              (std::vector<std::string>{"entered smoke.rmp layers 1 tiles 4", "returned false"}))
        << result.out;
}

}  // namespace
