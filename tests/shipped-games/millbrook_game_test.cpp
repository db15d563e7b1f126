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

}  // namespace
