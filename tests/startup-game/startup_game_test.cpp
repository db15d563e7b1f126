// The shipped game chooser run by the real staged engine, headless, with fed
// keys: what it lists, which game Enter starts, that the chooser comes back
// after that game, and that Escape leaves.
//
// A small probe script is laid beside the chooser and named in its manifest:
// it logs every distinct text drawn with the system font, then evaluates the
// chooser's own main.js, which runs unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/engine_process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kProbe[] = R"(
var shownLog = OpenLog("shown.log");
var shownTexts = [];
var systemFont = GetSystemFont;
GetSystemFont = function () {
  var font = systemFont();
  ["drawText", "drawTextBox"].forEach(function (name) {
    var draw = font[name];
    font[name] = function () {
      var text = arguments[arguments.length - 1];
      if (shownTexts.indexOf(text) < 0) {
        shownTexts.push(text);
        shownLog.write(text);
      }
      return draw.apply(font, arguments);
    };
  });
  return font;
};
EvaluateScript("main.js");
)";

// Each test game records that it ran and ends at once.
constexpr const char kTestGame[] = "function game() { OpenLog(\"ran.log\").write(\"ran\"); }\n";

struct ChooserCase {
    const char* name;
    // (folder, name) of the installed games. The names sort differently by
    // case-sensitive order and by folder, so only the case-insensitive order
    // of names picks the expected game.
    std::vector<std::pair<std::string, std::string>> games;
    // No close request: a run that Escape does not end is killed and fails.
    std::string feed;
    std::vector<std::string> runs;   // the folders run, in order ("startup" or a game's)
    std::vector<std::string> shown;  // texts that must be drawn, in this order
};

std::vector<ChooserCase> Cases() {
    const std::vector<std::pair<std::string, std::string>> two = {{"first", "Beta"}, {"second", "alpha"}};
    // Escape is pressed again and again: presses that arrive while a test game
    // runs are discarded when it ends, and a slow machine may need longer.
    std::string escapes;
    for (int t = 4000; t <= 20000; t += 2000) escapes += std::to_string(t) + " press KEY_ESCAPE\n";
    return {
        {"DownAndEnterStartTheSecondGameThenTheChooserReturns", two,
         "1000 press KEY_DOWN\n+200 press KEY_ENTER\n" + escapes, {"startup", "first", "startup"},
         {"alpha", "Beta", "2 of 2"}},
        {"EnterStartsTheFirstGame", two, "1000 press KEY_ENTER\n" + escapes, {"startup", "second", "startup"},
         {"alpha", "Beta"}},
        {"UpAtTheTopAndDownAtTheEndStayInTheList", two,
         "1000 press KEY_UP\n+100 press KEY_DOWN\n+100 press KEY_DOWN\n+100 press KEY_DOWN\n+200 press KEY_ENTER\n" +
             escapes,
         {"startup", "first", "startup"}, {"2 of 2"}},
        {"NoGamesSaysSoAndEscapeLeaves", {}, "1000 press KEY_ENTER\n+200 press KEY_DOWN\n+200 press KEY_ESCAPE\n",
         {"startup"}, {"No games are installed."}},
    };
}

void PrintTo(const ChooserCase& test, std::ostream* out) { *out << test.name; }

// The folders of the "Game:" lines the engine printed, reduced to their last
// component.
std::vector<std::string> GamesRun(const std::string& out) {
    std::vector<std::string> runs;
    const std::string marker = "Game: \"";
    for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1)) {
        size_t start = at + marker.size();
        std::string folder = out.substr(start, out.find('"', start) - start);
        runs.push_back(fs::path(folder).filename().string());
    }
    return runs;
}

// The chooser with the probe beside it, and test games of these (folder,
// name) pairs.
void PrepareChooser(const EngineDirectory& engine, const std::vector<std::pair<std::string, std::string>>& games,
                    const std::string& description = "") {
    engine.Remove("startup");
    fs::copy(StagePath("startup"), engine.PathOf("startup"), fs::copy_options::recursive);
    std::string manifest = engine.ReadFile("startup/game.gdf");
    size_t script = manifest.find("script=main.js");
    ASSERT_NE(script, std::string::npos) << manifest;
    engine.WriteFile("startup/game.gdf", manifest.replace(script, 14, "script=probe.js"));
    engine.WriteFile("startup/scripts/probe.js", kProbe);
    for (const auto& [folder, name] : games) {
        engine.AddGame(folder, name);
        engine.WriteFile("games/" + folder + "/game.gdf",
                         "name=" + name + "\nscript=main.js\ndescription=" + description + "\n");
        fs::create_directories(engine.PathOf("games/" + folder + "/scripts"));
        engine.WriteFile("games/" + folder + "/scripts/main.js", kTestGame);
    }
}

class StartupGameTest : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(StartupGameTest, RunsWithFedKeys) {
    const ChooserCase& test = GetParam();
    EngineDirectory engine;
    PrepareChooser(engine, test.games);
    engine.WriteFile("feed.txt", test.feed);

    ProcessResult result = engine.Run({}, {{"TALVEK_INPUT", engine.PathOf("feed.txt")}});

    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(GamesRun(result.out), test.runs) << result.out;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    for (const auto& [folder, name] : test.games) {
        bool expected_to_run = std::find(test.runs.begin(), test.runs.end(), folder) != test.runs.end();
        EXPECT_EQ(engine.Exists("games/" + folder + "/logs/ran.log"), expected_to_run) << folder;
    }
    std::vector<std::string> shown = LogEntriesOf(engine.ReadFile("startup/logs/shown.log"));
    auto from = shown.begin();
    for (const std::string& text : test.shown) {
        auto found = std::find(from, shown.end(), text);
        ASSERT_NE(found, shown.end()) << "not drawn (in this order): " << text;
        from = found + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Chooser, StartupGameTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ChooserCase>& info) { return info.param.name; });

// A description too long for its two lines ends in "..." after whole words.
TEST(StartupGameDetailsTest, ALongDescriptionEndsInAnEllipsis) {
    std::string description;
    for (int word = 1; word <= 40; ++word) description += (word > 1 ? " word" : "word") + std::to_string(word);
    EngineDirectory engine;
    PrepareChooser(engine, {{"only", "Only"}, {"other", "Other"}}, description);
    engine.WriteFile("feed.txt", "2000 press KEY_ESCAPE\n+2000 press KEY_ESCAPE\n");
    ProcessResult result = engine.Run({}, {{"TALVEK_INPUT", engine.PathOf("feed.txt")}});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    std::vector<std::string> cut;
    for (const std::string& text : LogEntriesOf(engine.ReadFile("startup/logs/shown.log"))) {
        if (text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0) cut.push_back(text);
    }
    ASSERT_EQ(cut.size(), 1u);
    const std::string shown = cut[0].substr(0, cut[0].size() - 3);
    const size_t at = description.find(shown);
    ASSERT_NE(at, std::string::npos) << cut[0];
    EXPECT_GT(at, 0u) << cut[0] << ": the first line shows the beginning";
    EXPECT_EQ(description[at - 1], ' ') << cut[0];
    EXPECT_EQ(description[at + shown.size()], ' ') << cut[0] << ": cut after a whole word";
}

// F12 while the chooser waits for a key is served at once, not at the next key.
TEST(StartupGameDetailsTest, F12CapturesWhileTheChooserWaits) {
    EngineDirectory engine;
    PrepareChooser(engine, {{"first", "First"}, {"second", "Second"}});
    engine.WriteFile("feed.txt", "3000 press KEY_F12\n+2000 press KEY_ESCAPE\n+2000 press KEY_ESCAPE\n");
    ProcessResult result = engine.Run({}, {{"TALVEK_INPUT", engine.PathOf("feed.txt")}});
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_TRUE(fs::exists(engine.PathOf("screenshots")));
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(engine.PathOf("screenshots"))) {
        pictures += entry.path().extension() == ".png";
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
