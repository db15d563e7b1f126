// The RPG helpers of the system folder (system/scripts) in a test game run
// by the real staged engine with fed keys (games/helpers): the message
// window's pages, arrow and talk key, the choice menu, the fades, and a
// person that faces whoever talks to it and turns back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/walk_game_files.h"
#include "tests/support/engine_run.h"

namespace {

using namespace map_engine_test;

std::vector<std::string> RunHelpers(const std::string& parameters, const std::string& feed) {
    EngineRun engine({"helpers"});
    const std::string game = engine.path() + "/games/helpers";
    if (parameters == "talk") {
        WriteWalkGameFiles(game);
    }
    EngineRunResult result = engine.Run({"-game", "helpers", "-parameters", parameters}, feed + "30000 close\n");
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    return engine.LogEntries("helpers", "result.log");
}

// A key that is not the talk key leaves the page; the talk key turns it.
// Down twice and Enter choose the third choice; Escape gives up. The fades
// go from the backdrop to black and back in as many frames as asked.
TEST(SystemScriptsGameTest, MessageWindowChoiceMenuAndFades) {
    const std::vector<std::string> log = RunHelpers(
        "windows",
        "1500 press KEY_A\n+700 press KEY_SPACE\n+700 press KEY_SPACE\n"
        "+700 press KEY_DOWN\n+300 press KEY_DOWN\n+300 press KEY_ENTER\n+700 press KEY_ESCAPE\n");
    EXPECT_EQ(log, (std::vector<std::string>{
                       "pages 2",
                       "page 1 more corner 0,0,96 window drawn",
                       "page 2 last corner 0,0,96 window drawn",
                       "said; arrow on the first page only",
                       "chose 2",
                       "gave up -1",
                       "fade out 0,0,84 to 0,0,0 in 8",
                       "fade in 0,0,12 to 0,0,96 in 8",
                   }));
}

// The person turns from north to face the hero on its west while they talk,
// and back to north once the map moves on.
TEST(SystemScriptsGameTest, APersonFacesItsTalkerAndTurnsBack) {
    const std::vector<std::string> log =
        RunHelpers("talk", "1000 down KEY_SPACE\n+300 up KEY_SPACE\n+700 press KEY_SPACE\n+700 down KEY_ESCAPE\n"
                           "+100 up KEY_ESCAPE\n");
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "npc north");
    EXPECT_EQ(log.back(), "end north");
    const auto talked = std::find(log.begin(), log.end(), "was north, faces west");
    ASSERT_NE(talked, log.end()) << ::testing::PrintToString(log);
    ASSERT_NE(talked + 1, log.end());
    EXPECT_EQ(*(talked + 1), "said");
    EXPECT_EQ(log[log.size() - 2], "npc north") << ::testing::PrintToString(log);
}

}  // namespace
