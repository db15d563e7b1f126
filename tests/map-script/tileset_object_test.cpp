// The tileset object: appendTiles and save on the running map engine's
// tileset, their argument checks and their failures.

#include <fstream>
#include <iterator>

#include "engine/map/tileset_script.h"
#include "engine/script/binding_script.h"
#include "script_fixture.h"

namespace map_script_test {
namespace {

// Gives scripts a way to get a tileset object. What they do to that object shows up in
// map_engine_.tileset, which is where the tests read the results.
bool TestTileset(ScriptCall& call) { return call.ReturnObject(NewTilesetObject(call.cx)); }

const ScriptFunction kFunctions[] = {{"TestTileset", 0, TestTileset}};
const ScriptModule kTestModule(kFunctions);

// Binary mode keeps the platform from translating line ends, so two results can be compared byte
// for byte. A file that does not open reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TilesetObjectTest : public ScriptFixture {
protected:
    // Runs once, before the first SetUp of the suite. The module is registered by address, so it
    // has static storage and outlives the tests.
    static void SetUpTestSuite() { RegisterScriptModule(&kTestModule); }

    void SetUp() override {
        ScriptFixture::SetUp();
        // Each test starts with tiles 0 and 1. Tile 1 gets values in its name, animation,
        // obstruction and pixels, so a saved file has more than blank tiles to compare.
        ASSERT_TRUE(map_engine_.tileset.AppendTiles(2));
        CTile& tile = map_engine_.tileset.GetTile(1);
        tile.name = "water";
        tile.animated = true;
        tile.next_tile = 0;
        tile.delay = 3;
        tile.obstruction.AppendSegment(Segment{0, 1, 15, 1});
        tile.image.GetPixels()[5] = PixelRGBA{1, 2, 3, 4};
    }
};

struct Case {
    const char* script;
    std::string error;  // "" when the script must run to its end
};

TEST_F(TilesetObjectTest, AppendTilesAddsOpaqueBlackTilesAtTheEnd) {
    // The counts add up as 2 + 3 + 0 + 1 = 6: zero is accepted and adds nothing, and the string
    // '1' is converted to a number.
    EXPECT_EQ(Run("var t = TestTileset(); t.appendTiles(3); t.appendTiles(0); t.appendTiles('1');"), "");
    const CTileset& tileset = map_engine_.tileset;
    // Must stop the test on a wrong count, because the loop below indexes tiles up to 5.
    ASSERT_EQ(tileset.GetNumTiles(), 6);
    EXPECT_EQ(tileset.GetTile(1).name, "water") << "the tiles that were there stay";
    for (int i = 2; i < 6; ++i) {
        const CTile& tile = tileset.GetTile(i);
        ASSERT_EQ(tile.image.GetWidth(), 16);
        ASSERT_EQ(tile.image.GetHeight(), 16);
        EXPECT_EQ(tile.image.GetPixel(7, 9), (PixelRGBA{0, 0, 0, 255}));
        EXPECT_FALSE(tile.animated);
        EXPECT_EQ(tile.delay, 0);
        EXPECT_EQ(tile.obstruction.GetNumSegments(), 0);
    }
}

TEST_F(TilesetObjectTest, ArgumentsObjectsAndCountsAreChecked) {
    // The cases share one tileset of two tiles, so 65534 more would make 65536, one above the
    // limit. The value thrown by valueOf is replaced by the argument error.
    const Case cases[] = {
        {"TestTileset().appendTiles()", Error("vqTilesetAppendTiles called with less than 1 parameters")},
        {"TestTileset().save()", Error("vqTilesetSave called with less than 1 parameters")},
        {"TestTileset().appendTiles({valueOf: function() { throw 1; }})",
         Error("vqTilesetAppendTiles - Argument 0, invalid integer...\n\"[object Object]\"")},
        {"var t = TestTileset(); t.appendTiles.call({}, 1)", Error("vqTilesetAppendTiles called on invalid object")},
        {"var t = TestTileset(); t.save.call(t.save, 'a.rts')", Error("vqTilesetSave called on invalid object")},
        {"TestTileset().appendTiles(-1)", Error("tileset.appendTiles() failed\nInvalid number of tiles: -1")},
        {"TestTileset().appendTiles(65534)",
         Error("tileset.appendTiles() failed\nA tileset holds at most 65535 tiles")},
        {"TestTileset().save('../../a.rts')", Error("Invalid path: '../../a.rts'")},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
    EXPECT_EQ(map_engine_.tileset.GetNumTiles(), 2) << "no failed call changed the tileset";
}

TEST_F(TilesetObjectTest, SaveWritesTheTilesetFileUnderMapsAndTellsWhetherItWorked) {
    // A failed write is a return value and not a script error, so the script itself throws when
    // either result differs from the strict boolean.
    EXPECT_EQ(Run("var t = TestTileset();\n"
                  "if (t.save('copy.rts') !== true) throw 'not saved';\n"
                  "if (t.save('missing/folder.rts') !== false) throw 'a failed save reported success';\n"),
              "");
    // Saving the same tileset directly from C++ gives the bytes that the script's save has to
    // match.
    ASSERT_TRUE(map_engine_.tileset.Save(GetHostFileSystem(), "expected.rts"));
    EXPECT_EQ(ReadFile("maps/copy.rts"), ReadFile("expected.rts"));
    EXPECT_FALSE(std::filesystem::exists("maps/missing"));

    // A single parent step leaves the maps folder for the game folder.
    EXPECT_EQ(Run("TestTileset().save('../up.rts')"), "");
    EXPECT_EQ(ReadFile("up.rts"), ReadFile("expected.rts"));
}

TEST_F(TilesetObjectTest, OutsideTheMapEngineBothMethodsFailWithItsLastError) {
    // With no last_error recorded, the methods fall back to a general message; once one is set
    // below, its text is used instead.
    map_engine_.running = false;
    const Case cases[] = {
        {"TestTileset().appendTiles(1)", Error("tileset.appendTiles() failed\nThe map engine is not running")},
        {"TestTileset().save('a.rts')", Error("tileset.save() failed\nThe map engine is not running")},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;

    map_engine_.last_error = "Could not load map 'x.rmp'";
    EXPECT_EQ(Run("TestTileset().save('a.rts')"), Error("tileset.save() failed\nCould not load map 'x.rmp'"));
    EXPECT_FALSE(std::filesystem::exists("maps/a.rts"));
}

TEST_F(TilesetObjectTest, TheMapEngineAppendsWhenItKeepsPerTileState) {
    // Stands in for a map engine that does its own appending. It records each count it receives,
    // so the test can tell which calls got through.
    GetTilesetObjectHooks().append_tiles = [](CMapEngine* m, int count) {
        Fake(m)->appended.push_back(count);
        if (!Fake(m)->append_result) Fake(m)->last_error = "no room for tile images";
        return Fake(m)->append_result;
    };
    EXPECT_EQ(Run("TestTileset().appendTiles(4)"), "");
    EXPECT_EQ(map_engine_.appended, std::vector<int>{4});
    EXPECT_EQ(map_engine_.tileset.GetNumTiles(), 2) << "the map engine's append was used instead";

    map_engine_.append_result = false;
    EXPECT_EQ(Run("TestTileset().appendTiles(1)"), Error("tileset.appendTiles() failed\nno room for tile images"));
    // Counts the tileset cannot hold never reach it.
    EXPECT_EQ(Run("TestTileset().appendTiles(-3)"), Error("tileset.appendTiles() failed\nInvalid number of tiles: -3"));
    // The refused count of 1 is listed because the hook ran and failed; -3 is absent because it
    // was turned down before the hook.
    EXPECT_EQ(map_engine_.appended, (std::vector<int>{4, 1}));
}

}  // namespace
}  // namespace map_script_test
