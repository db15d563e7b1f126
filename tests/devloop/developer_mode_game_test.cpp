// Developer mode in games run by the real engine: a script saved while the
// game runs restarts it (also from the error screen, so that the fix brings
// the game back), a saved map reloads in place, and the console evaluates a
// line typed through the fed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"
#include "tests/support/engine_run.h"

namespace {

using namespace map_engine_test;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Writes a file all at once (a new file renamed over the old, as editors
// save), so that the engine never reads half of it.
void Save(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new", std::ios::binary) << text;
    std::filesystem::rename(path + ".new", path);
}

// Edits the game's files as an author would: each step waits for a line in
// the game's console log, then saves its file. Asked every few milliseconds
// while the engine runs; never ends the run itself.
class Author {
public:
    struct Step {
        std::string wait_for;  // in logs/console.log
        std::string file;      // under the game folder
        std::string text;
    };
    Author(std::string game_folder, std::vector<Step> steps) : folder_(std::move(game_folder)), steps_(std::move(steps)) {}

    bool operator()() {
        if (next_ >= steps_.size()) return false;
        std::ifstream log(folder_ + "/logs/console.log", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(log)), {});
        if (Count(text, steps_[next_].wait_for) <= waited_[steps_[next_].wait_for]) return false;
        ++waited_[steps_[next_].wait_for];
        Save(folder_ + "/" + steps_[next_].file, steps_[next_].text);
        ++next_;
        return false;
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    std::string folder_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::map<std::string, size_t> waited_;
};

TEST(DeveloperModeGameTest, ASavedScriptRestartsTheGameAndAFixLeavesTheErrorScreen) {
    EngineRun engine({"loop"});
    const std::string game = engine.path() + "/games/loop";
    Author author(game, {
        {"version 1", "scripts/main.js", "function game() {\n  console.log('version 2');\n  while (true) FlipScreen();\n}\n"},
        {"version 2", "scripts/main.js", "function broken() {\n  console.log('version 3');\n  undefinedFunction();\n}\n"
                                         "function game() { broken(); }\n"},
        {"version 3", "scripts/main.js", "function game() { console.log('fixed'); Exit(); }\n"},
    });
    std::function<bool()> edit = [&author]() { return author(); };
    EngineRunResult result = engine.Run({"-game", "loop", "-dev"}, "60000 close\n", edit);
    EXPECT_TRUE(author.Done()) << result.out;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    const std::string& out = result.out;
    EXPECT_EQ(Count(out, "Game: \"loop\""), 1u) << "restarts stay in the same run of the folder\n" << out;
    for (const char* line : {"version 1\n", "version 2\n", "version 3\n", "fixed\n"})
        EXPECT_EQ(Count(out, line), 1u) << line << out;
    EXPECT_EQ(Count(out, "Developer mode: scripts/main.js changed, restarting the game\n"), 3u) << out;
    // The error: its text as the error screen shows it, then every frame.
    EXPECT_TRUE(Contains(out, "Script error in 'scripts/main.js', line: 3\n\n"
                              "ReferenceError: undefinedFunction is not defined\n"))
        << out;
    EXPECT_TRUE(Contains(out, "Script stack:\n  at broken (scripts/main.js:3)\n  at game (scripts/main.js:5)\n"))
        << out;
    // The console's own log was written by the engine and restarted nothing.
    EXPECT_TRUE(engine.directory().Exists("games/loop/logs/console.log"));
}

// Without -dev nothing is watched, and the stack is not printed.
TEST(DeveloperModeGameTest, WithoutDeveloperModeASavedScriptChangesNothing) {
    EngineRun engine({"loop"});
    const std::string game = engine.path() + "/games/loop";
    Author author(game, {{"version 1", "scripts/main.js", "function game() { console.log('version 2'); Exit(); }\n"}});
    std::function<bool()> edit = [&author]() { return author(); };
    EngineRunResult result = engine.Run({"-game", "loop"}, "3000 close\n", edit);
    EXPECT_TRUE(author.Done());
    EXPECT_FALSE(Contains(result.out, "version 2")) << result.out;
    EXPECT_FALSE(Contains(result.out, "Developer mode")) << result.out;
}

std::string MapWithPerson(int layers) {
    TestMap map;
    for (int i = 0; i < 3; ++i) map.tiles.push_back(PatternTile(i));
    for (int i = 0; i < layers; ++i) map.layers.push_back(MakeLayer(20, 15, [](int x, int y) { return (x + y) % 3; }));
    TestPerson keeper;
    keeper.x = 100;
    keeper.y = 100;
    keeper.name = "keeper";
    keeper.spriteset = "walker.rss";
    keeper.scripts[0] =
        "made += 1;"
        "if (made == 1) console.log('made 1');"
        "else { console.log('made ' + made + ' hero ' + GetPersonX('hero') + ',' + GetPersonY('hero') + ' ' +"
        "  GetPersonValue('hero', 'mood') + ' layers ' + GetNumLayers()); }";
    map.persons.push_back(keeper);
    const std::vector<uint8_t> bytes = EncodeMap(map);
    return std::string(bytes.begin(), bytes.end());
}

// The map file the map engine runs is saved: the map is loaded again where
// the game is. The map's own person is made anew from the new file; the
// hero, who is not part of the map, keeps its place and its values; the
// entry script does not run again. A script saved then restarts the game
// out of the map engine.
TEST(DeveloperModeGameTest, ASavedMapReloadsInPlace) {
    EngineRun engine({"map_reload"});
    const std::string game = engine.path() + "/games/map_reload";
    std::filesystem::create_directories(game + "/maps");
    std::filesystem::create_directories(game + "/spritesets");
    Save(game + "/maps/room.rmp", MapWithPerson(1));
    CSpriteset walker;
    ASSERT_TRUE(walker.Create(16, 16, 1, 4, 1));
    const char* names[4] = {"north", "east", "south", "west"};
    for (int d = 0; d < 4; ++d) walker.SetDirectionName(d, names[d]);
    ASSERT_TRUE(walker.Save(GetHostFileSystem(), (game + "/spritesets/walker.rss").c_str()));

    Author author(game, {{"entered", "maps/room.rmp", MapWithPerson(2)},
                         {"layers 2", "scripts/main.js", "function game() { console.log('restarted'); Exit(); }\n"}});
    std::function<bool()> edit = [&author]() { return author(); };
    EngineRunResult result = engine.Run({"-game", "map_reload", "-dev"}, "30000 close\n", edit);
    EXPECT_TRUE(author.Done()) << result.out;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_TRUE(Contains(result.out, "Developer mode: maps/room.rmp changed, reloading the map\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "made 1\nentered\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "made 2 hero 50,40 kept layers 2\n")) << result.out;
    EXPECT_EQ(Count(result.out, "entered\n"), 1u) << result.out;
    EXPECT_EQ(Count(result.out, "restarting the game"), 1u) << result.out;
    EXPECT_TRUE(Contains(result.out, "kept layers 2\nDeveloper mode: scripts/main.js changed, restarting the game\n"
                                     "restarted\n"))
        << result.out;
}

// The key left of 1 opens the console; a typed line is evaluated in the
// game's global scope and its value printed; the game does not see the keys.
// Outside developer mode the same keys reach the game.
TEST(DeveloperModeGameTest, TheConsoleEvaluatesATypedLine) {
    const std::string feed =
        "1000 press KEY_TILDE\n"
        "+100 text answer + 1\n+50 press KEY_ENTER\n"
        "+100 text ({list: [answer, 'x']})\n+50 press KEY_ENTER\n"
        "+100 text answer = 1 + \n+50 press KEY_ENTER\n"
        "+100 text answer = 7\n+50 press KEY_ENTER\n"
        "+100 press KEY_TILDE\n+100 press KEY_A\n"
        "20000 close\n";
    EngineRun engine({"keys"});
    EngineRunResult dev = engine.Run({"-game", "keys", "-dev"}, feed);
    EXPECT_EQ(dev.exit_code, 0) << dev.out << dev.err;
    EXPECT_TRUE(Contains(dev.out, "> answer + 1\n42\n")) << dev.out;
    EXPECT_TRUE(Contains(dev.out, "> ({list: [answer, 'x']})\n{list: [41, \"x\"]}\n")) << dev.out;
    // A line with an error reports it and the game goes on.
    EXPECT_TRUE(Contains(dev.out, "> answer = 1 + \nScript error in 'console', line: 1\n\nSyntaxError")) << dev.out;
    EXPECT_TRUE(Contains(dev.out, "> answer = 7\n7\n")) << dev.out;
    // Only the key pressed after the console closed reached the game.
    EXPECT_TRUE(Contains(dev.out, "key 29\nanswer 7\n")) << dev.out;
    EXPECT_EQ(Count(dev.out, "key "), 1u) << dev.out;
    // The game's log holds what the game printed, not the console's talk.
    const std::string log = engine.directory().ReadFile("games/keys/logs/console.log");
    EXPECT_TRUE(Contains(log, "ready\n")) << log;
    EXPECT_FALSE(Contains(log, "answer + 1")) << log;
    EXPECT_FALSE(Contains(log, "SyntaxError")) << log;

    EngineRunResult plain = engine.Run({"-game", "keys"}, feed);
    EXPECT_FALSE(Contains(plain.out, "> answer")) << plain.out;
    EXPECT_TRUE(Contains(plain.out, "key 14\n")) << plain.out;
    EXPECT_TRUE(Contains(plain.out, "answer 41\n")) << plain.out;
}

// The console over the game on real pixels, as screenshots (taken after
// the console is drawn) show it: the upper half darkened with the prompt in
// it, the rest of the game's frame untouched; closed, nothing of it remains.
TEST(DeveloperModeGameTest, TheConsoleIsDrawnOverTheTopHalfOfTheFrame) {
    EngineRun engine({"canvas"});
    const std::string feed = "800 press KEY_TILDE\n+300 press KEY_F12\n+300 press KEY_TILDE\n+300 press KEY_F12\n"
                             "20000 close\n";
    EngineRunResult result = engine.Run({"-game", "canvas", "-dev"}, feed);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(engine.path() + "/screenshots"))
        shots.push_back(entry.path().string());
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 2u);
    CSurface open, closed;
    ASSERT_TRUE(ReadImageFile(GetHostFileSystem(), shots[0], &open));
    ASSERT_TRUE(ReadImageFile(GetHostFileSystem(), shots[1], &closed));
    ASSERT_EQ(open.GetWidth(), 320);
    ASSERT_EQ(open.GetHeight(), 240);
    const PixelRGBA* o = open.GetPixels();
    auto at = [](const PixelRGBA* pixels, int x, int y) { return pixels[y * 320 + x]; };
    EXPECT_LT(at(o, 300, 60).red, 100) << "the console's background darkens the game";
    EXPECT_EQ(at(o, 300, 200).red, 255) << "below it the game shows";
    bool prompt = false;  // "> _" in the lowest line of the console
    for (int y = 108; y < 120; ++y)
        for (int x = 0; x < 30; ++x) prompt = prompt || at(o, x, y).red > 200;
    EXPECT_TRUE(prompt);
    bool printed = false;  // the line the game printed, at the top
    for (int y = 2; y < 14; ++y)
        for (int x = 0; x < 100; ++x) printed = printed || at(o, x, y).red > 200;
    EXPECT_TRUE(printed);
    const PixelRGBA* c = closed.GetPixels();
    EXPECT_EQ(at(c, 300, 60).red, 255);
    EXPECT_EQ(at(c, 10, 110).red, 255);
}

}  // namespace
