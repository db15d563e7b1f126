// The player's person in a game run by the real staged engine, moved by
// keys fed through the window's event queue (games/persons).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/walk_game_files.h"
#include "tests/support/engine_run.h"
#include "tests/support/test_pad.h"

namespace {

using namespace map_engine_test;

// ini: lines added to engine.ini (a later line replaces the shipped value).
std::vector<std::string> RunPersons(const std::string& parameters, const std::string& feed, std::string* out,
                                    const std::string& ini = "") {
    EngineRun engine({"persons"});
    engine.directory().WriteFile("system/gamecontrollerdb.txt", TestPadMapping());
    if (!ini.empty()) engine.directory().WriteFile("engine.ini", engine.directory().ReadFile("engine.ini") + ini);
    const std::string game = engine.path() + "/games/persons";
    WriteWalkGameFiles(game, {{0, 40, 320, 40}});
    EngineRunResult result = engine.Run({"-game", "persons", "-parameters", parameters}, feed + "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    *out = result.out;
    return engine.LogEntries("persons", "result.log");
}

// Up and Left held: the person walks north-west until its base meets the
// wall along y 40, then slides west along it.
TEST(MapPersonsGameTest, ADiagonalSlidesAlongAWall) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("slide", "1000 down KEY_UP\n+0 down KEY_LEFT\n+800 up KEY_UP\n+0 up KEY_LEFT\n+400 down KEY_ESCAPE\n+100 up KEY_ESCAPE\n",
                   &out);
    ASSERT_EQ(log.size(), 1u) << out;
    int x = 0, y = 0;
    std::string word, position, facing, direction;
    std::istringstream in(log[0]);
    in >> word >> position >> facing >> direction;
    // The position is logged as x,y without a space, so the stream reads it as one word and it is
    // split here.
    ASSERT_EQ(std::sscanf(position.c_str(), "%d,%d", &x, &y), 2) << log[0];
    // The base reaches from 7 pixels before the position to 8 after it. At y 48 its top row is 41;
    // at 47 it would lie on the wall at 40.
    EXPECT_EQ(y, 48) << "the base stops one pixel below the wall";
    EXPECT_LT(x, 80 - 12) << "it went on west after the wall stopped it";
    EXPECT_EQ(direction, "northwest");
}

// Space talks once per press; walking into the person touches it once.
TEST(MapPersonsGameTest, TalkAndTouchActivateOncePerPress) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("talk",
                   "1000 down KEY_SPACE\n+300 up KEY_SPACE\n+300 down KEY_SPACE\n+100 up KEY_SPACE\n"
                   "+300 down KEY_RIGHT\n+400 up KEY_RIGHT\n+300 down KEY_ESCAPE\n+100 up KEY_ESCAPE\n",
                   &out);
    // Space is held for 300 the first time and for 100 the second, yet each press gives one talk
    // entry, so a held key must not repeat. Right is held for 400 and gives a single touch.
    EXPECT_EQ(log, (std::vector<std::string>{"talk npc", "talk npc", "touch npc", "at 40,100 facing east"})) << out;
}

// Fed presses last long enough for the map engine to see them: each talks
// once, and Escape leaves.
TEST(MapPersonsGameTest, FedPressesTalkAndLeave) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("talk", "1000 press KEY_SPACE\n+300 press KEY_SPACE\n+300 press KEY_ESCAPE\n", &out);
    EXPECT_EQ(log, (std::vector<std::string>{"talk npc", "talk npc", "at 40,100 facing east"})) << out;
}

// The talk button is the pad's A button wherever the pad wires it (raw
// button 3 on the test pad); its raw button 0 (Y) does not talk.
TEST(MapPersonsGameTest, ThePadsTalkButtonTalks) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("padtalk",
                   "500 attach-pad Talvek Test Pad\n1000 pad-button 0 0 down\n+200 pad-button 0 0 up\n"
                   "+200 pad-button 0 3 down\n+200 pad-button 0 3 up\n+300 press KEY_ESCAPE\n",
                   &out);
    EXPECT_EQ(log, (std::vector<std::string>{"talk npc", "at 40,100 facing east"})) << out;
}

// The left stick walks the person east, then the d-pad walks it south.
TEST(MapPersonsGameTest, StickAndDpadWalkThePerson) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("walk",
                   "500 attach-pad Talvek Test Pad\n1000 pad-axis 0 1 32767\n+300 pad-axis 0 1 0\n"
                   "+200 pad-button 0 13 down\n+300 pad-button 0 13 up\n+300 press KEY_ESCAPE\n",
                   &out);
    ASSERT_EQ(log.size(), 1u) << out;
    int x = 0, y = 0;
    char facing[16] = {};
    ASSERT_EQ(std::sscanf(log[0].c_str(), "at %d,%d facing %15s", &x, &y, facing), 3) << log[0];
    EXPECT_GT(x, 80 + 8) << log[0];
    EXPECT_GT(y, 100 + 8) << log[0];
    EXPECT_STREQ(facing, "south");
}

// Player1's pad is the one engine.ini names: the stick of pad 1 walks the
// person, pad 0 is left alone.
TEST(MapPersonsGameTest, ThePlayersPadComesFromEngineIni) {
    std::string out;
    const std::vector<std::string> log =
        RunPersons("walk",
                   "500 attach-pad Talvek Test Pad\n+10 attach-pad Talvek Test Pad\n1000 pad-axis 0 0 32767\n"
                   "+0 pad-axis 1 1 -32768\n+400 pad-axis 1 1 0\n+0 pad-axis 0 0 0\n+300 press KEY_ESCAPE\n",
                   &out, "\n[Player1]\nJoypad=1\n");
    ASSERT_EQ(log.size(), 1u) << out;
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(log[0].c_str(), "at %d,%d", &x, &y), 2) << log[0];
    EXPECT_LT(x, 80 - 8) << log[0] << ": pad 1's stick went west";
    EXPECT_EQ(y, 100) << log[0] << ": pad 0's stick was not read";
}

// A person's OnDestroy runs after the camera, the input and its followers
// have let go of it; the others keep theirs, on the right persons.
TEST(MapPersonsGameTest, OnDestroySeesThePersonDetached) {
    std::string out;
    EXPECT_EQ(RunPersons("destroy", "", &out),
              (std::vector<std::string>{"before: camera hero, input hero, f follows 'hero'",
                                        "hero OnDestroy: camera none, input none, f follows ''",
                                        "after: camera none, input none, f follows ''",
                                        "f OnDestroy: camera other, input other, f follows ''",
                                        "after f: camera other, input other, f follows 'gone'"}))
        << out;
}

}  // namespace
