// Millbrook, as shipped, played unattended with fed keys in two runs of the
// real engine. The first run starts a new game, walks the hero north until
// the Elder stops him, talks to the Elder, walks east along the road onto
// the trigger to the woods, and leaves with Escape, which saves; the second
// run continues the saved game in the woods and leaves again.
//
// A probe script named in the manifest runs the game's own main.js and
// wraps a few of its functions to take screenshots at fixed points: the
// first frame of each title screen, the first frame of each conversation
// page, and the woods a fixed number of map updates after each arrival
// there. Those are compared with the reference pictures in references/:
// every pixel the reference holds opaque must match exactly; pixels it
// leaves transparent (the map under a conversation window, whose water and
// fountain move with the time the player took) are not compared.
//
// TALVEK_UPDATE_REFERENCES=1 writes the pictures of a run as the new
// references instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "engine/storage/default_file_system.h"
#include "tests/support/engine_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kProbe[] = R"(
EvaluateScript("main.js");
var probe = { run: "", log: OpenLog("shots.log"), pages: 0 };
var realGame = game;
game = function (parameters) {
  probe.run = parameters;
  realGame(parameters);
};
// Frames that pictures are taken from are never skipped.
var realSetFrameRate = SetFrameRate;
SetFrameRate = function () { realSetFrameRate(0); };

function ProbeShot(name) {
  GrabSurface(0, 0, GetScreenWidth(), GetScreenHeight()).save("shot-" + probe.run + "-" + name + ".png");
  probe.log.write(name);
}
var realDrawTitleScreen = DrawTitleScreen;
DrawTitleScreen = function (menu, frame) {
  realDrawTitleScreen(menu, frame);
  if (frame == 0) ProbeShot("title-" + menu.entries.length);
};
var realDrawPage = dialog.drawPage;
dialog.drawPage = function (speaker, lines, more, frame) {
  realDrawPage.call(this, speaker, lines, more, frame);
  if (frame == 0) ProbeShot("talk-" + speaker + "-" + ++probe.pages);
};
var realArrive = Arrive;
Arrive = function () {
  realArrive();
  if (GetCurrentMap() == "woods.rmp") SetDelayScript(24, "RenderMap(); ProbeShot('woods');");
};
var realSaveGame = SaveGame;
SaveGame = function () {
  realSaveGame();
  probe.log.write("saved " + GetCurrentMap() + " " + GetPersonX("hero") + " " + GetPersonY("hero"));
};
)";

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Keys the map engine reads as held need a real down and up; "press" gives
// both at once, which only the key queue of menus and conversations sees.
std::string Hold(const char* key, int from, int to) {
    return std::to_string(from) + " down " + key + "\n" + std::to_string(to) + " up " + key + "\n";
}

std::string Press(const char* key, int at) { return std::to_string(at) + " press " + key + "\n"; }

const std::string kReferences = std::string(TALVEK_TEST_SOURCE) + "/references/";

struct Rect {
    int x, y, w, h;
};

bool Updating() {
    const char* value = std::getenv("TALVEK_UPDATE_REFERENCES");
    return value != nullptr && std::string(value) == "1";
}

// Stores a run's picture as a reference, keeping only the rectangles given
// (all of it when none are).
void StoreReference(const CSurface& shot, const std::string& name, const std::vector<Rect>& keep) {
    CSurface reference = shot.Clone();
    if (!keep.empty()) {
        for (int y = 0; y < reference.GetHeight(); ++y)
            for (int x = 0; x < reference.GetWidth(); ++x) {
                bool kept = false;
                for (const Rect& r : keep) kept = kept || (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h);
                if (!kept) reference.GetPixels()[y * reference.GetWidth() + x] = PixelRGBA{0, 0, 0, 0};
            }
    }
    fs::create_directories(kReferences);
    ASSERT_TRUE(WriteImageFile(reference, kReferences + name));
}

// Compares a picture of a run with its reference (see the top of the file).
void ExpectLikeReference(const std::string& shot_path, const std::string& name, const std::vector<Rect>& keep = {}) {
    CSurface shot;
    ASSERT_TRUE(ReadImageFile(GetHostFileSystem(), shot_path, &shot)) << shot_path;
    if (Updating()) {
        StoreReference(shot, name, keep);
        return;
    }
    CSurface reference;
    ASSERT_TRUE(ReadImageFile(GetHostFileSystem(), kReferences + name, &reference)) << name;
    ASSERT_EQ(shot.GetWidth(), reference.GetWidth()) << name;
    ASSERT_EQ(shot.GetHeight(), reference.GetHeight()) << name;
    int different = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            PixelRGBA want = reference.GetPixel(x, y), got = shot.GetPixel(x, y);
            if (want.alpha == 0) continue;
            if (want.red != got.red || want.green != got.green || want.blue != got.blue) {
                if (different++ == 0) first_x = x, first_y = y;
            }
        }
    EXPECT_EQ(different, 0) << name << ": first difference at (" << first_x << ", " << first_y << "), see "
                            << shot_path;
}

class MillbrookGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = engine.path() + "/games/millbrook/";
        std::string manifest = ReadText(folder + "game.gdf");
        size_t script = manifest.find("script=main.js");
        ASSERT_NE(script, std::string::npos) << manifest;
        std::ofstream(folder + "game.gdf", std::ios::binary) << manifest.replace(script, 14, "script=probe.js");
        std::ofstream(folder + "scripts/probe.js", std::ios::binary) << kProbe;
    }

    // A failed run keeps its pictures for a look.
    std::string Keep(const std::string& name) {
        const std::string kept = fs::temp_directory_path() / ("millbrook-" + name);
        fs::copy_file(engine.path() + "/games/millbrook/images/" + name, kept, fs::copy_options::overwrite_existing);
        return kept;
    }

    EngineRun engine{StagePath("games"), {"millbrook"}};
};

TEST_F(MillbrookGameTest, NewGameTalkTravelSaveThenContinue) {
    // The first run. The hero may move about 1.5 s after Enter; the walks
    // end against the Elder and on the trigger, whenever the keys let go.
    std::string first = Press("KEY_ENTER", 1000) + Hold("KEY_UP", 2000, 4500) + Hold("KEY_SPACE", 4700, 4850);
    for (int t = 5600; t <= 7400; t += 600) first += Press("KEY_ENTER", t);
    first += Hold("KEY_RIGHT", 8000, 14000) + Hold("KEY_ESCAPE", 15500, 15650) + Press("KEY_ESCAPE", 17500);
    EngineRunResult run = engine.Run({"-game", "millbrook", "-parameters", "first"}, first + "25000 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_EQ(run.out.find("Script error"), std::string::npos) << run.out;

    const std::vector<std::string> first_log = engine.LogEntries("millbrook", "shots.log");
    const std::vector<std::string> expected_first = {
        "title-2", "talk-Elder-1", "talk-Elder-2", "woods", "saved woods.rmp 40 206", "title-3"};
    EXPECT_EQ(first_log, expected_first) << run.out;

    const std::string save = ReadText(engine.path() + "/games/millbrook/save/millbrook.sav");
    for (const char* line : {"map=woods.rmp", "x=40", "y=206", "direction=east", "met_elder=1", "saves=1"})
        EXPECT_NE(save.find(line), std::string::npos) << line << " in\n" << save;

    // The second run: Continue is offered first and starts in the woods.
    std::string second = Press("KEY_ENTER", 1000) + Hold("KEY_ESCAPE", 3000, 3150) + Press("KEY_ESCAPE", 5000);
    run = engine.Run({"-game", "millbrook", "-parameters", "second"}, second + "15000 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_EQ(run.out.find("Script error"), std::string::npos) << run.out;
    std::vector<std::string> second_log = engine.LogEntries("millbrook", "shots.log");
    second_log.erase(second_log.begin(), second_log.begin() + static_cast<long>(first_log.size()));
    EXPECT_EQ(second_log, (std::vector<std::string>{"title-3", "woods", "saved woods.rmp 40 206", "title-3"}));
    EXPECT_NE(ReadText(engine.path() + "/games/millbrook/save/millbrook.sav").find("saves=2"), std::string::npos);

    // The pictures. The conversation window is opaque; the map under it is
    // not compared (its window lies inside 8..312 x 154..232, the corners
    // rounded).
    const std::vector<Rect> dialog = {{13, 154, 294, 78}, {8, 159, 304, 68}};
    ExpectLikeReference(Keep("shot-first-title-2.png"), "title-new.png");
    ExpectLikeReference(Keep("shot-first-title-3.png"), "title-continue.png");
    ExpectLikeReference(Keep("shot-first-talk-Elder-1.png"), "talk-elder.png", dialog);
    ExpectLikeReference(Keep("shot-first-woods.png"), "woods.png");
    ExpectLikeReference(Keep("shot-second-title-3.png"), "title-continue.png");
    ExpectLikeReference(Keep("shot-second-woods.png"), "woods.png");
}

// A whole play-through checked from the script side: talks to both
// neighbours from one step (a tile) away, the dog at the hero's heels after
// every arrival and behind him as he walks, the road into the woods along
// its lower lane in one run and its upper lane (both ways) in the next, a
// save and Continue. The probe's F5 puts the hero at the next spot of its
// list for this run, F6 logs where the hero and the dog are; every arrival
// logs both once the player has taken over.
constexpr const char kPlayProbe[] = R"(
EvaluateScript("main.js");
var probe = { run: "", log: OpenLog("play.log"), next: 0 };
var SPOTS = {
  play1: [[104, 216, "north"], [376, 248, "south"], [440, 216, "east"]],
  play2: []
};
var realGame = game;
game = function (parameters) {
  probe.run = parameters;
  realGame(parameters);
};
function Where() {
  return "hero " + Math.round(GetPersonX("hero")) + "," + Math.round(GetPersonY("hero")) +
         " dog " + Math.round(GetPersonX("dog")) + "," + Math.round(GetPersonY("dog"));
}
function ProbeNext() {
  var spot = SPOTS[probe.run][probe.next++];
  SetPersonXYFloat("hero", spot[0], spot[1]);
  SetPersonDirection("hero", spot[2]);
}
var realArrive = Arrive;
Arrive = function () {
  realArrive();
  BindKey(KEY_F5, "ProbeNext();", "");
  BindKey(KEY_F6, "probe.log.write('where ' + Where());", "");
  SetDelayScript(ARRIVAL_FRAMES + 10, "probe.log.write('arrived ' + GetCurrentMap() + ' ' + Where());");
};
function LogTalk(name) {
  probe.log.write("talk " + name + " " + (GetPersonX("hero") - GetPersonX(name)) + "," +
                  (GetPersonY("hero") - GetPersonY(name)));
}
var realTalkToElder = TalkToElder;
TalkToElder = function () { LogTalk("Elder"); realTalkToElder(); };
var realTalkToMira = TalkToMira;
TalkToMira = function () { LogTalk("Mira"); realTalkToMira(); };
var realSaveGame = SaveGame;
SaveGame = function () {
  realSaveGame();
  probe.log.write("saved " + GetCurrentMap() + " " + Where());
};
)";

// "hero X,Y dog X,Y" of a log line.
struct Positions {
    int hero_x = 0, hero_y = 0, dog_x = 0, dog_y = 0;
};
Positions PositionsIn(const std::string& line) {
    Positions p;
    const size_t at = line.find("hero ");
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos)
        EXPECT_EQ(std::sscanf(line.c_str() + at, "hero %d,%d dog %d,%d", &p.hero_x, &p.hero_y, &p.dog_x, &p.dog_y), 4)
            << line;
    return p;
}

// The lines of the log that begin with prefix.
std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : log)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

TEST(MillbrookPlayTest, TalkFromAStepTheDogFollowsBothLanesSaveAndContinue) {
    EngineRun engine{StagePath("games"), {"millbrook"}};
    const std::string folder = engine.path() + "/games/millbrook/";
    std::string manifest = ReadText(folder + "game.gdf");
    std::ofstream(folder + "game.gdf", std::ios::binary) << manifest.replace(manifest.find("script=main.js"), 14,
                                                                             "script=probe.js");
    std::ofstream(folder + "scripts/probe.js", std::ios::binary) << kPlayProbe;

    // New game; the Elder, then Mira at the garden gate, each a step away;
    // the lower lane east into the woods; a walk there; Escape saves; Continue.
    std::string first = Press("KEY_ENTER", 1000) + Press("KEY_F5", 2500) + Press("KEY_SPACE", 2800);
    for (int t = 3400; t <= 5200; t += 600) first += Press("KEY_ENTER", t);
    first += Press("KEY_F5", 6000) + Press("KEY_SPACE", 6300);
    for (int t = 6900; t <= 8700; t += 600) first += Press("KEY_ENTER", t);
    first += Press("KEY_F5", 9500) + Hold("KEY_RIGHT", 9800, 11000) + Hold("KEY_RIGHT", 13000, 14000) +
             Press("KEY_F6", 14500) + Press("KEY_ESCAPE", 15000) + Press("KEY_ENTER", 16500) +
             Press("KEY_ESCAPE", 18500) + Press("KEY_ESCAPE", 20000);
    EngineRunResult run = engine.Run({"-game", "millbrook", "-parameters", "play1"}, first + "26000 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_EQ(run.out.find("Script error"), std::string::npos) << run.out;
    const std::vector<std::string> log = engine.LogEntries("millbrook", "play.log");

    EXPECT_EQ(Starting(log, "talk "), (std::vector<std::string>{"talk Elder 0,16", "talk Mira 0,-16"}));
    const std::vector<std::string> arrivals = Starting(log, "arrived ");
    ASSERT_EQ(arrivals.size(), 3u) << run.out;  // the village, the woods, Continue
    // After each arrival the dog stands the follow distance (12 steps of 2
    // pixels) behind the hero.
    const Positions village = PositionsIn(arrivals[0]);
    EXPECT_EQ(village.dog_x, village.hero_x) << arrivals[0];
    EXPECT_EQ(village.dog_y, village.hero_y + 24) << arrivals[0];
    EXPECT_EQ(arrivals[1], "arrived woods.rmp hero 40,206 dog 16,206");
    // Walking, the dog follows in the hero's steps.
    const std::vector<std::string> where = Starting(log, "where ");
    ASSERT_EQ(where.size(), 1u);
    const Positions walked = PositionsIn(where[0]);
    EXPECT_GT(walked.hero_x, 60) << where[0];
    EXPECT_EQ(walked.dog_x, walked.hero_x - 24) << where[0];
    EXPECT_EQ(walked.dog_y, walked.hero_y) << where[0];
    // Continue: where the game was saved, the dog beside the hero again.
    const std::vector<std::string> saved = Starting(log, "saved ");
    ASSERT_GE(saved.size(), 1u);
    const Positions at_save = PositionsIn(saved[0]);
    const Positions continued = PositionsIn(arrivals[2]);
    EXPECT_EQ(arrivals[2].rfind("arrived woods.rmp", 0), 0u) << arrivals[2];
    EXPECT_EQ(continued.hero_x, at_save.hero_x);
    EXPECT_EQ(continued.hero_y, at_save.hero_y);
    EXPECT_EQ(continued.dog_x, continued.hero_x - 24) << arrivals[2];
    EXPECT_EQ(continued.dog_y, continued.hero_y) << arrivals[2];

    // Continue again, back west along the upper lane to the village and east
    // along the upper lane into the woods.
    const std::string second = Press("KEY_ENTER", 1000) + Hold("KEY_LEFT", 2500, 5500) +
                               Hold("KEY_RIGHT", 7500, 9000) + Press("KEY_ESCAPE", 11000) +
                               Press("KEY_ESCAPE", 12500);
    run = engine.Run({"-game", "millbrook", "-parameters", "play2"}, second + "18000 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    ASSERT_EQ(run.out.find("Script error"), std::string::npos) << run.out;
    std::vector<std::string> later = engine.LogEntries("millbrook", "play.log");
    later.erase(later.begin(), later.begin() + static_cast<long>(log.size()));
    const std::vector<std::string> second_arrivals = Starting(later, "arrived ");
    ASSERT_EQ(second_arrivals.size(), 3u) << run.out;
    EXPECT_EQ(second_arrivals[1], "arrived village.rmp hero 432,206 dog 456,206");
    EXPECT_EQ(second_arrivals[2], "arrived woods.rmp hero 40,206 dog 16,206");
}

}  // namespace
