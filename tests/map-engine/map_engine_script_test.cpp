// Map engine functions in-process: their error texts, the guards against
// scripts that re-enter the engine, hostile values, broken maps, delay
// scripts, triggers, zones, edge scripts, music, bindings and the map engine
// object. Pixels are covered by the rendering game (map_rendering_test.cpp).
#include <cmath>

#include "engine/devices/input.h"
#include "engine/map/map.h"
#include "engine/script/binding_script.h"
#include "tests/map-engine/map_engine_fixture.h"
#include "tests/support/collection_count_script.h"

#include <SDL.h>

namespace map_engine_test {
namespace {

class MapEngineScriptTest : public MapEngineFixture {};

// Runs body in the entry script of a.rmp (the plain map) and ends the map
// engine after it.
std::string InMap(const std::string& body) {
    // The body ends up inside a double-quoted script string, so backslashes and double quotes are
    // escaped and a line break becomes the two characters \n, as a plain string literal cannot
    // span lines. Single quotes pass through untouched. A body that itself holds quoted scripts
    // keeps its own escapes: \' goes out as \\' and is \' again once the outer string has been
    // read.
    std::string quoted;
    for (char c : body) {
        if (c == '\\' || c == '"') quoted += '\\';
        if (c == '\n') quoted += "\\n";
        else quoted += c;
    }
    // ExitMapEngine() sits in the same script as the body, so an error in the body skips it and
    // ends the run by itself. MapEngine() then throws too, and the last line, which clears the
    // default script, is not reached. Code that later starts a map without InMap must therefore
    // clear or replace that script first. The closing line break lets callers append more
    // statements.
    return "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, \"" + quoted + "; ExitMapEngine();\");\n"
           "MapEngine('a.rmp', 60);\n"
           "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, '');\n";
}

// The cases share one script environment and run in the order listed. The first must stay first,
// because it needs the state before any map has been loaded.
TEST_F(MapEngineScriptTest, FailuresReportTheFunctionAndTheMapEngineText) {
    WriteMap("a.rmp", PlainMap());
    // Many values sit just past a limit. The plain map is 12 tiles wide with six tiles, so x 12
    // and tile index 6 are the first that do not exist, and 4097 is one above the 4096 that
    // appendLayer accepts in a later test. Infinity passes the test for greater than zero and
    // needs the separate check for a finite number.
    const struct {
        std::string script;
        // A part of the message, looked up with find, so text before or after it does not matter.
        std::string error;
    } cases[] = {
        // Before the first map the map object holds no tileset.
        {"GetNextAnimatedTile(0)", "GetNextAnimatedTile() failed\nTile index does not exist"},
        {"MapEngine('a.rmp', 0)", "MapEngine() failed\nfps must be greater than zero!"},
        {InMap("MapEngine('a.rmp', 60)"), "MapEngine() failed\nMap engine is already running!"},
        {"MapEngine('missing.rmp', 60)", "MapEngine() failed\nCould not load map 'missing.rmp'"},
        {"MapEngine('../../a.rmp', 60)", "MapEngine() failed\nCould not load map '../../a.rmp'"},
        {InMap("GetLayerWidth(7)"), "GetLayerWidth() failed\nInvalid layer index: 7"},
        {InMap("SetTile(0, 0, 0, 99)"), "SetTile() failed\nInvalid tile_index: 99"},
        {InMap("GetTile(12, 0, 0)"), "GetTile() failed\nInvalid x or y: x: 12 y: 0"},
        {InMap("SetLayerWidth(0, 4097)"), "SetLayerWidth() failed\nInvalid layer width: 4097"},
        {InMap("GetTileImage(6)"), "GetTileImage() failed\nTile index does not exist"},
        {InMap("SetTileDelay(0, -1)"), "SetTileDelay() failed\nDelay must be greater than zero"},
        {InMap("SetLayerScaleFactorX(0, 0)"), "SetLayerScaleFactorX() failed\nScale factor must be greater than zero"},
        {InMap("SetLayerScaleFactorY(0, NaN)"), "SetLayerScaleFactorY() failed\nScale factor must be greater than zero"},
        {InMap("SetLayerScaleFactorX(0, Infinity)"), "SetLayerScaleFactorX() failed\nScale factor must be a finite number"},
        {InMap("SetLayerAngle(0, -Infinity)"), "SetLayerAngle() failed\nAngle must be a finite number"},
        {InMap("ExecuteTrigger(0, 0, 0)"), "ExecuteTrigger() failed\nInvalid trigger index"},
        {InMap("ExecuteZones(1, 2, 0)"), "ExecuteZones() failed\nThere are no zones at (1, 2) on layer 0"},
        {InMap("GetCurrentZone()"), "GetCurrentZone() failed\nGetCurrentZone() called outside of a zone script"},
        {InMap("UnbindKey(KEY_A)"), "UnbindKey() failed\nUnbindKey() called on an unbound key"},
        {InMap("SetLayerRenderer(0, '(')"), "SetLayerRenderer() failed\nCould not compile layer renderer"},
        {InMap("GetMapEngine().appendLayer(0, 5, 0)"), "map_engine.appendLayer() failed\nInvalid layer width: 0"},
        {InMap("GetMapEngine().appendLayer(5, 4097, 0)"), "map_engine.appendLayer() failed\nInvalid layer height: 4097"},
        {InMap("GetMapEngine().appendLayer(5, 5, 6)"), "map_engine.appendLayer() failed\nInvalid tile_index: 6"},
        {InMap("GetMapEngine().save('../../x.rmp')"), "Invalid path: '../../x.rmp'"},
        {"GetMapEngine()", "GetMapEngine() failed"},
        {"ExitMapEngine()", "ExitMapEngine() failed\nExitMapEngine() called while map engine was not running"},
        {"GetLayerMask(0)", "GetLayerMask() failed\nGetLayerMask() called while map engine isn't running"},
        {"GetTileName(0)", "GetTileName() failed\nGetTileName() called while map engine was not running"},
        {"SetDelayScript(1, '')", "SetDelayScript() failed\nSetDelayScript() called while map engine was not running"},
        {"CallMapScript(SCRIPT_ON_ENTER_MAP)", "CallMapScript() failed\nCallMapScript() called while map engine was not running"},
        {"SetDefaultMapScript(6, '')", "SetDefaultMapScript() failed\nSetDefaultMapScript() - script does not exist"},
        {"CallDefaultMapScript(-1)", "CallDefaultMapScript() failed\nCallDefaultMapScript() - script does not exist"},
        {"SetUpdateScript('(')", "SetUpdateScript() failed\nCould not compile update script"},
        {"GetMapEngine().tileset", "GetMapEngine() failed"},
    };
    for (const auto& test : cases) {
        // Run returns the error text, or an empty string when the script succeeds. A case that
        // wrongly succeeds therefore fails the check as well, since the expected text is not found
        // in an empty string.
        const std::string error = Run(test.script);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.script << "\n" << error;
    }
}

TEST_F(MapEngineScriptTest, SetMapEngineFrameRate) {
    WriteMap("a.rmp", PlainMap());
    // Zero inside the engine fails and ends it; outside it leaves nothing
    // behind that would end the next run at once.
    EXPECT_NE(Run(InMap("SetMapEngineFrameRate(0)")).find("SetMapEngineFrameRate() failed\nfps must be greater than zero!"),
              std::string::npos);
    // If the failed entry script left the engine running, the next MapEngine() call would report
    // that it is already running instead of starting.
    EXPECT_FALSE(map_engine().IsRunning());
    EXPECT_NE(Run("SetMapEngineFrameRate(0)").find("SetMapEngineFrameRate() called while map engine was not running"),
              std::string::npos);
    // MapEngine() returns after the loop has ended, so the checks behind it see the final state.
    // The update script counts before it compares, which makes the third update the one that exits
    // and leaves frames at 3. The new rate is read back inside the entry script, while the engine
    // still runs.
    EXPECT_EQ(Run("var frames = 0;\n"
                  "SetUpdateScript('if (++frames == 3) ExitMapEngine()');\n"
                  "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'SetMapEngineFrameRate(200); expect(GetMapEngineFrameRate(), 200)');\n"
                  "MapEngine('a.rmp', 60);\n"
                  "expect(frames, 3, 'updates');\n"
                  "expect(IsMapEngineRunning(), false);\n"
                  "SetUpdateScript('');"),
              "");
}

TEST_F(MapEngineScriptTest, DeclaredArities) {
    // These are the declared counts that a script reads from length, and they need not match how
    // the functions are called. SetLayerWidth declares 1 but takes a layer and a width, and
    // IsLayerVisible declares 2 but is called with a layer alone. Correcting a number to fit the
    // usage would change what scripts see.
    EXPECT_EQ(Run("expect(SetLayerWidth.length, 1); expect(SetLayerHeight.length, 1);"
                  "expect(IsLayerVisible.length, 2); expect(GetNumObstructionSegments.length, 0);"
                  "expect(MapEngine.length, 2); expect(SetZoneDimensions.length, 5);"),
              "");
}

TEST_F(MapEngineScriptTest, LayersTilesAndTheMapEngineObject) {
    TestMap map = PlainMap();
    // Tile 2 leads to tile 4, while tile 1 stays without animation, so GetNextAnimatedTile(1) has
    // to answer with the tile itself.
    map.tiles[2].delay = 3, map.tiles[2].next = 4, map.tiles[2].animated = true;
    map.tiles[1].name = "grass";
    map.layers[0].segments.push_back({0, 0, 5, 5});
    map.layers[0].name = "ground";
    WriteMap("a.rmp", map);
    // The steps build on each other. Height 11 adds row 10 filled with tile 0, which
    // ReplaceTilesOnLayer then turns into 5. Tile 7 can be set once appendTiles(2) has raised the
    // count from 6 to 8. The map is saved before appendLayer, so the file has one layer while the
    // running map goes on with two.
    EXPECT_EQ(Run(InMap("expect(GetNumLayers(), 1); expect(GetLayerName(0), 'ground');"
                        "expect(GetNumObstructionSegments(), 1, 'segments of layer 0');"
                        "expect(GetTileName(1), 'grass'); expect(GetTileWidth() + 'x' + GetTileHeight(), '16x16');"
                        "expect(GetNextAnimatedTile(2), 4); expect(GetNextAnimatedTile(1), 1);"
                        "SetTileDelay(1, 0); expect(GetTileDelay(1), 0);"
                        "SetNextAnimatedTile(1, 5); SetTileDelay(1, 2); expect(GetNextAnimatedTile(1), 5);"
                        "SetLayerWidth(0, 3); expect(GetLayerWidth(0), 3); expect(GetTile(2, 1, 0), 4);"
                        "SetLayerHeight(0, 11); expect(GetTile(2, 10, 0), 0, 'a new cell');"
                        "ReplaceTilesOnLayer(0, 0, 5); expect(GetTile(2, 10, 0), 5);"
                        "SetTile(1, 1, 0, 3); expect(GetTile(1, 1, 0), 3);"
                        "expect(IsLayerVisible(0), true); SetLayerVisible(0, false); expect(IsLayerVisible(0), false);"
                        "SetLayerReflective(0, true); expect(IsLayerReflective(0), true); RenderMap();"
                        "SetLayerAngle(0, 0.5); expect(GetLayerAngle(0), 0.5); SetLayerVisible(0, true); RenderMap();"
                        "var mask = CreateColor(1, 2, 3, 4); SetLayerMask(0, mask);"
                        "var back = GetLayerMask(0); expect([back.red, back.green, back.blue, back.alpha].join(), '1,2,3,4');"
                        "var surface = GetTileSurface(3); expect(surface.width + 'x' + surface.height, '16x16');"
                        "surface.setPixel(0, 0, CreateColor(9, 8, 7, 255)); SetTileSurface(0, surface);"
                        "expect(GetTileSurface(0).getPixel(0, 0).green, 8); SetTileImage(1, GetTileImage(0));"
                        "expect(GetTileSurface(1).getPixel(0, 0).red, 9);"
                        "var m = GetMapEngine();"
                        "m.tileset.appendTiles(2); expect(GetNumTiles(), 8); SetTile(0, 0, 0, 7); RenderMap();"
                        "expect(m.save('copy.rmp'), true);"
                        "m.appendLayer(4096, 1, 7); expect(GetNumLayers(), 2); expect(GetLayerWidth(1), 4096);"
                        "expect(GetTile(4095, 0, 1), 7); RenderMap()")),
              "");
    // Reading the file into a fresh map shows what was written, independent of the engine's own
    // map. It must hold the state at the moment of saving: 8 tiles, one layer, and the width
    // already cut to 3.
    CMap copy;
    ASSERT_TRUE(copy.Load(GetHostFileSystem(), "maps/copy.rmp"));
    EXPECT_EQ(copy.tileset.GetNumTiles(), 8);
    // An assert, because the lines below index layers[0] and would read past the end if no layer
    // had been saved.
    ASSERT_EQ(copy.GetNumLayers(), 1);
    EXPECT_EQ(copy.layers[0].GetTile(0, 0), 7);
    EXPECT_EQ(copy.layers[0].GetWidth(), 3);
}

// Tiles drawn from the tileset's pages show a changed image in the next
// frame: SetTileSurface, SetTileImage, a tile turning half or wholly
// transparent, appended tiles, and a change a layer renderer makes between
// two layers. The screen behind the map is grey.
TEST_F(MapEngineScriptTest, ChangedTileImagesShowInTheNextFrame) {
    TestMap map = PlainMap();
    // The plain map has tiles 0 to 5, so this one gets index 6, and the tile the script appends
    // later gets index 7.
    map.tiles.push_back(PatternTile(6));
    // With alpha 0 throughout, the upper layer lets the lower one show wherever it uses tile 6.
    for (PixelRGBA& p : map.tiles[6].pixels) p.alpha = 0;
    map.layers[0] = MakeLayer(12, 10, [](int, int) { return 0; });
    // The one visible cell of the upper layer covers pixels 48 to 63 across and 0 to 15 down. The
    // last check reads (52, 5) inside it, so it sees tile 1, while the other points see layer 0.
    map.layers.push_back(MakeLayer(12, 10, [](int x, int y) { return x == 3 && y == 0 ? 1 : 6; }));
    WriteMap("a.rmp", map);
    // frame() paints grey before it renders, so a transparent tile reads as 7,7,7 and not as what
    // the previous frame left there. In the last step the renderer of layer 0 replaces tile 1,
    // which layer 1 draws afterwards, so the change has to show within that same frame. That
    // renderer is a script of its own and relies on solid() being visible outside the entry
    // script.
    EXPECT_EQ(Run(InMap("function at(x, y) { var c = GrabSurface(x, y, 1, 1).getPixel(0, 0);"
                        "  return [c.red, c.green, c.blue, c.alpha].join(); }"
                        "function frame() { Rectangle(0, 0, 80, 64, CreateColor(7, 7, 7)); RenderMap(); }"
                        "function solid(r, g, b, a) { return CreateSurface(16, 16, CreateColor(r, g, b, a)); }"
                        "frame(); expect(at(5, 5), '20,79,79,255', 'tile 0 as loaded');"
                        "SetTileSurface(0, solid(10, 20, 30, 255)); frame(); expect(at(5, 5), '10,20,30,255', 'surface');"
                        "SetTileImage(0, solid(40, 50, 60, 255).createImage()); frame();"
                        "expect(at(40, 20), '40,50,60,255', 'image');"
                        "SetTileSurface(0, solid(9, 9, 9, 0)); frame(); expect(at(5, 5), '7,7,7,255', 'transparent');"
                        "SetTileSurface(0, solid(250, 0, 0, 255)); frame(); expect(at(5, 5), '250,0,0,255', 'opaque again');"
                        "GetMapEngine().tileset.appendTiles(1); SetTileSurface(7, solid(0, 200, 0, 255));"
                        "SetTile(1, 0, 0, 7); frame(); expect(at(20, 5), '0,200,0,255', 'appended');"
                        "expect(at(5, 5), '250,0,0,255', 'the others unchanged');"
                        "SetLayerRenderer(0, 'SetTileSurface(1, solid(1, 2, 250, 255))'); frame();"
                        "expect(at(52, 5), '1,2,250,255', 'changed between the layers');")),
              "");
}

TEST_F(MapEngineScriptTest, CameraAndCoordinates) {
    WriteMap("a.rmp", PlainMap());  // 192 x 160 on an 80 x 64 screen
    // The view centres on the camera but stops at the map's edges. Camera (100, 80) puts the
    // view's corner at (60, 48), so the camera lands on (40, 32). Camera 10 would need a corner of
    // -30 and gets 0. Camera 1000 gets 192 - 80 = 112, so map x 191 shows at 79. The same 112 is
    // taken from the largest integer, which shows that extreme cameras do not overflow the sum.
    EXPECT_EQ(Run(InMap("expect(GetCameraX() + ',' + GetCameraY(), '0,0');"
                        "SetCameraX(100); SetCameraY(80);"
                        "expect(MapToScreenX(0, 100) + ',' + MapToScreenY(0, 80), '40,32', 'middle');"
                        "expect(ScreenToMapX(0, 40) + ',' + ScreenToMapY(0, 32), '100,80');"
                        "SetCameraX(10); expect(MapToScreenX(0, 10), 10, 'left edge');"
                        "SetCameraX(1000); expect(MapToScreenX(0, 191), 79, 'right edge');"
                        "expect(ScreenToMapX(0, 79), 191);"
                        "SetCameraX(2147483647); SetCameraY(-2147483648); RenderMap();"
                        "expect(MapToScreenX(0, 2147483647), 2147483647 - 112)")),
              "");
    EXPECT_NE(Run(InMap("MapToScreenX(1, 0)")).find("MapToScreenX() failed\nInvalid layer index: 1"), std::string::npos);
    EXPECT_NE(Run("SetCameraX(1)").find("SetCameraX() failed\nSetCameraX() called while map engine was not running"),
              std::string::npos);
}

TEST_F(MapEngineScriptTest, DelayScriptsRunOnTheirFrameInTheOrderSet) {
    WriteMap("a.rmp", PlainMap());
    // Delay scripts run before the update script in each update, so those due at once still see n
    // as 0. The one that a running delay script sets with delay 0 waits for the next update and
    // sees 1, and the one with delay 2 runs in the third update and sees 2. Time plays no part, as
    // the entry script drives all four updates itself.
    EXPECT_EQ(Run("var n = 0, ran = [];\n"
                  "SetUpdateScript('++n');\n" +
                  InMap("SetDelayScript(2, 'ran.push(\\'two@\\' + n)'); SetDelayScript(0, 'ran.push(\\'zero@\\' + n)');"
                        "SetDelayScript(0, 'ran.push(\\'zero again@\\' + n); SetDelayScript(0, \\'ran.push(\\\\\\'later@\\\\\\' + n)\\')');"
                        "for (var i = 0; i < 4; ++i) UpdateMapEngine()") +
                  "expect(ran.join(), 'zero@0,zero again@0,later@1,two@2');\n"
                  "SetUpdateScript('');"),
              "");
}

TEST_F(MapEngineScriptTest, TriggersAndZonesByTheCallsThatRunThem) {
    TestMap map = PlainMap();
    // The plain map has one layer. This second one makes index 1 valid for the zone and the calls
    // that use it.
    map.layers.push_back(MakeLayer(4, 4, [](int, int) { return 0; }));
    // The trigger covers one tile around its point, without the left and top edge: x 56 misses, 57
    // and 72 hit, 73 misses. Its layer is not compared, so a query on layer 1 finds this trigger
    // of layer 0.
    map.triggers.push_back(TestTrigger{64, 64, 0, "ran.push('trigger')"});
    // A zone includes its left and top edge but not its right and bottom: 16 is inside, 48 is
    // outside.
    map.zones.push_back(TestZone{16, 16, 48, 48, 0, 0, "ran.push('zone ' + GetCurrentZone())"});
    // Overlaps the first zone from 32 to 47, so (40, 40) lies in both and the layer decides which
    // script runs.
    map.zones.push_back(TestZone{32, 32, 64, 64, 1, 3, "ran.push('zone ' + GetCurrentZone())"});
    WriteMap("a.rmp", map);
    // A negative size is turned round: x 100 with width -10 becomes x 90 with width 10. The
    // getters report the moved zone, yet AreZonesAt still answers for the old place and layer.
    EXPECT_EQ(Run("var ran = [];\n" +
                  InMap("expect([IsTriggerAt(56, 64, 0), IsTriggerAt(57, 64, 0), IsTriggerAt(72, 72, 1),"
                        "        IsTriggerAt(73, 64, 0), IsTriggerAt(64, 56, 0)].join(), 'false,true,true,false,false');"
                        "ExecuteTrigger(60, 70, 1);"
                        "expect([AreZonesAt(16, 16, 0), AreZonesAt(48, 16, 0), AreZonesAt(40, 40, 1),"
                        "        AreZonesAt(20, 20, 1)].join(), 'true,false,true,false');"
                        "ExecuteZones(40, 40, 0); ExecuteZones(40, 40, 1); ExecuteZoneScript(1);"
                        "expect(GetNumZones(), 2);"
                        "expect([GetZoneX(0), GetZoneY(0), GetZoneWidth(0), GetZoneHeight(0), GetZoneLayer(1)].join(),"
                        "       '16,16,32,32,1');"
                        "SetZoneDimensions(0, 100, 100, -10, 5); SetZoneLayer(0, 1);"
                        "expect([GetZoneX(0), GetZoneY(0), GetZoneWidth(0), GetZoneHeight(0), GetZoneLayer(0)].join(),"
                        "       '90,100,10,5,1');"
                        "expect(AreZonesAt(16, 16, 0), true, 'the zones that fire keep their place')") +
                  "expect(ran.join(), 'trigger,zone 0,zone 1,zone 1');"),
              "");
}

TEST_F(MapEngineScriptTest, EdgeScriptsRunInTheLoopAndStopWhenTheMapChanges) {
    TestMap edges = PlainMap();
    // The order is north, east, south, west. The north script ends the engine, because the camera
    // would otherwise stay across the edge and the loop would go on.
    edges.edge_scripts = {"ran.push('map north'); ExitMapEngine()", "ran.push('map east')", "",
                          "ran.push('map west')"};
    WriteMap("edges.rmp", edges);
    TestMap other = PlainMap();
    other.entry_script = "ran.push('entered other'); ExitMapEngine()";
    WriteMap("other.rmp", other);
    // Camera (-5, -5) is past two edges at once. West is handled before north, and for each edge
    // the default script runs before the map's own. In the second part 193 lies beyond the 192
    // pixel width. The default east script changes the map, so the east script of the map that was
    // left must not run. The test on GetCurrentMap() keeps the camera of other.rmp inside its map.
    EXPECT_EQ(Run("var ran = [];\n"
                  "SetDefaultMapScript(SCRIPT_ON_LEAVE_MAP_WEST, 'ran.push(\\'default west\\')');\n"
                  "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'SetCameraX(-5); SetCameraY(-5)');\n"
                  "MapEngine('edges.rmp', 60);\n"
                  "expect(ran.join(), 'default west,map west,map north');\n"
                  // A default edge script that changes the map ends the crossing.
                  "ran = [];\n"
                  "SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'if (GetCurrentMap() == \\'edges.rmp\\') SetCameraX(193)');\n"
                  "SetDefaultMapScript(SCRIPT_ON_LEAVE_MAP_EAST, 'ran.push(\\'default east\\'); ChangeMap(\\'other.rmp\\')');\n"
                  "MapEngine('edges.rmp', 60);\n"
                  "expect(ran.join(), 'default east,entered other');\n"),
              "");
}

class MapCollectionTest : public MapEngineFixture {
protected:
    // GoogleTest calls this once, before it creates the first fixture object of the suite, so the
    // module is registered by the time a test's script uses MajorCollections().
    static void SetUpTestSuite() { RegisterScriptModule(&talvek_test::kCollectionCountModule); }
};

// Loading a map collects the scripts' garbage (what the map left behind and
// what the scripts made before), where the pause falls in the change of map.
TEST_F(MapCollectionTest, StartingTheMapEngineAndChangingMapsCollectTheScriptsGarbage) {
    TestMap a = PlainMap();
    // The delay script moves the change of map into the loop, out of the entry script that takes
    // the first reading.
    a.entry_script = "atA = MajorCollections(); SetDelayScript(1, 'ChangeMap(\\'other.rmp\\')')";
    WriteMap("a.rmp", a);
    TestMap other = PlainMap();
    other.entry_script = "atOther = MajorCollections(); ExitMapEngine()";
    WriteMap("other.rmp", other);
    // Both readings start at -1, below any count, so an entry script that never ran fails the
    // check too. Each comparison is strict and asks for at least one major collection between two
    // readings, not for an exact number.
    EXPECT_EQ(Run("var before = MajorCollections(), atA = -1, atOther = -1;\n"
                  "MapEngine('a.rmp', 60);\n"
                  "expect(atA > before, true, 'collected when the map engine started');\n"
                  "expect(atOther > atA, true, 'collected at the change of map');\n"),
              "");
}

TEST_F(MapEngineScriptTest, ScriptsThatReEnterThemselvesFailClearly) {
    TestMap a = PlainMap();
    a.triggers.push_back(TestTrigger{8, 8, 0, "ExecuteTrigger(8, 8, 0)"});
    a.zones.push_back(TestZone{0, 0, 16, 16, 0, 0, "ExecuteZoneScript(0)"});
    a.edge_scripts[0] = "CallMapScript(SCRIPT_ON_LEAVE_MAP_NORTH)";
    // The recursion happens only for the case that sets again. The typeof test keeps the other
    // cases from failing on an undefined name, and clearing the flag before the call keeps later
    // cases that load this map unaffected.
    a.entry_script = "if (typeof again != 'undefined' && again) { again = false; CallMapScript(SCRIPT_ON_ENTER_MAP); }";
    WriteMap("a.rmp", a);
    // This map and c.rmp send each other on from their entry scripts, which would nest without end
    // if the engine did not limit it.
    TestMap b = PlainMap();
    b.entry_script = "ChangeMap('c.rmp')";
    WriteMap("b.rmp", b);
    TestMap c = PlainMap();
    c.entry_script = "ChangeMap('b.rmp')";
    WriteMap("c.rmp", c);
    // Leaving this map runs its exit script while the first ChangeMap() is still at work, so the
    // second call arrives in the middle of closing. The target exists, so a load error cannot be
    // what fails.
    TestMap d = PlainMap();
    d.entry_script = "ChangeMap('plain.rmp')";
    d.exit_script = "ChangeMap('plain.rmp')";
    WriteMap("d.rmp", d);
    WriteMap("plain.rmp", PlainMap());
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {InMap("SetLayerRenderer(0, 'RenderMap()'); RenderMap()"), "Layer renderer already running!"},
        {InMap("ExecuteTrigger(8, 8, 0)"), "Trigger script already running!"},
        {InMap("ExecuteZoneScript(0)"), "Zone script already running!"},
        {InMap("CallMapScript(SCRIPT_ON_LEAVE_MAP_NORTH)"), "North script already running!"},
        {"var again = true;\n" + InMap(""), "Entry script already running!"},
        {"SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'CallDefaultMapScript(SCRIPT_ON_ENTER_MAP)'); MapEngine('a.rmp', 60)",
         "Default enter map script already running!"},
        {"SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, ''); MapEngine('b.rmp', 60)",
         "ChangeMap() called inside too many entry scripts"},
        {"MapEngine('d.rmp', 60)", "ChangeMap() called while the map is being closed"},
    };
    // The order matters. The case before b.rmp leaves a default enter script that calls itself,
    // the b.rmp case clears it, and the d.rmp case depends on that.
    for (const auto& test : cases) {
        const std::string error = Run(test.script);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.script << "\n" << error;
        EXPECT_FALSE(map_engine().IsRunning());
    }
    // Updates and renders inside the update and render scripts stay bounded.
    EXPECT_EQ(Run("SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, ''); var n = 0;\n"
                  "SetUpdateScript('UpdateMapEngine(); if (++n == 3) ExitMapEngine()');\n"
                  "SetRenderScript('RenderMap()');\n"
                  "MapEngine('a.rmp', 60); expect(n, 3);\n"
                  "SetUpdateScript(''); SetRenderScript('');"),
              "");
}

TEST_F(MapEngineScriptTest, HostileLayersNeverHangOrCrash) {
    TestMap map = PlainMap();
    map.repeat = true;
    // These numbers come in through the map file, so no setter checks them first.
    TestLayer broken = MakeLayer(3, 3, [](int, int) { return 1; });
    broken.parallax = true;
    broken.scroll_x = NAN;
    broken.parallax_y = INFINITY;
    map.layers.push_back(broken);
    // The values are finite but close to the largest float, about 3.4e38, so nearly any product or
    // sum with them overflows.
    TestLayer huge = MakeLayer(2, 2, [](int, int) { return 2; });
    huge.parallax = true;
    huge.scroll_x = 3e38f;
    huge.parallax_x = -3e38f;
    huge.scroll_y = -3e38f;
    map.layers.push_back(huge);
    map.persons.push_back(TestPerson{20, 20, 0, "p", "p.rss", {}});
    WriteMap("a.rmp", map);
    // The person on the map names this spriteset, so it has to be on disk before the map is
    // loaded.
    CSpriteset sprites;
    ASSERT_TRUE(sprites.Create(16, 16, 1, 1, 1));
    ASSERT_TRUE(sprites.Save(GetHostFileSystem(), "spritesets/p.rss"));
    // The scales, the angle and the camera are extreme but finite, so the setters accept them and
    // the drawing code has to cope. A scale of 1/16 makes a 16 pixel tile exactly one pixel wide,
    // and 1e-300 makes it far smaller than a pixel. The test asks for a run without error and
    // looks at no pixels.
    EXPECT_EQ(Run(InMap("for (var i = 0; i < 3; ++i) UpdateMapEngine(); RenderMap();"
                        "SetLayerScaleFactorX(0, 1e-300); SetLayerScaleFactorY(0, 1e-3); RenderMap();"
                        "SetLayerScaleFactorX(0, 1e300); RenderMap();"
                        "SetLayerScaleFactorX(0, 1 / 16); SetLayerScaleFactorY(0, 1 / 16); RenderMap();"
                        "SetLayerScaleFactorX(0, 1); SetLayerScaleFactorY(0, 1); SetLayerAngle(0, 1e300); RenderMap();"
                        "SetCameraX(-2147483648); SetCameraY(2147483647); RenderMap();"
                        "SetColorMask(CreateColor(1, 2, 3, 4), -5); UpdateMapEngine();"
                        "SetColorMask(CreateColor(1, 2, 3, 4), 2147483647); UpdateMapEngine(); RenderMap()")),
              "");
}

// A layer 65535 tiles long loads, runs, draws at both ends and is saved.
TEST_F(MapEngineScriptTest, ALongThinLayerLoads) {
    TestMap map = PlainMap();
    // 65535 is the largest value of an unsigned 16-bit number and far above the 4096 that
    // SetLayerWidth and appendLayer allow, so that limit must not be applied to loading. Tiles
    // alternate by column, which gives 0 at the even x 65534 and 1 at 65533.
    map.layers[0] = MakeLayer(65535, 1, [](int x, int) { return x % 2; });
    WriteMap("a.rmp", map);
    EXPECT_EQ(Run(InMap("expect(GetLayerWidth(0) + ' x ' + GetLayerHeight(0), '65535 x 1');"
                        "expect(GetTile(65534, 0, 0), 0); expect(GetTile(65533, 0, 0), 1);"
                        "UpdateMapEngine(); RenderMap(); SetCameraX(65535 * 16); RenderMap();"
                        "expect(GetMapEngine().save('copy.rmp'), true)")),
              "");
    // InMap starts a.rmp, so the saved copy needs its own entry script to show that the full width
    // survived the round trip.
    EXPECT_EQ(Run("SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, 'expect(GetLayerWidth(0), 65535); ExitMapEngine()');"
                  "MapEngine('copy.rmp', 60)"),
              "");
}

TEST_F(MapEngineScriptTest, BrokenMapsEndInTheLoadError) {
    // Without tiles of its own the map depends on the tileset file it names, which does not exist.
    TestMap no_tiles = PlainMap();
    no_tiles.tiles.clear();
    no_tiles.tileset_name = "missing.rts";
    WriteMap("no_tiles.rmp", no_tiles);
    TestMap escaping = PlainMap();
    escaping.tileset_name = "../../../outside.rts";
    WriteMap("escaping.rmp", escaping);
    TestMap music = PlainMap();
    music.music = "../../music.ogg";
    WriteMap("music.rmp", music);
    TestMap bad_script = PlainMap();
    // Index 2 is the south edge, and the unclosed brackets cannot compile. Like the trigger and
    // zone scripts below, it is never reached by play: the error has to come from MapEngine()
    // itself.
    bad_script.edge_scripts[2] = "((";
    WriteMap("bad_edge.rmp", bad_script);
    TestMap bad_trigger = PlainMap();
    // The message gives the trigger's tile, not its pixels: 40 / 16 = 2 and 24 / 16 = 1. The zone
    // message below keeps pixels.
    bad_trigger.triggers.push_back(TestTrigger{40, 24, 0, "(("});
    WriteMap("bad_trigger.rmp", bad_trigger);
    TestMap bad_zone = PlainMap();
    bad_zone.zones.push_back(TestZone{1, 2, 3, 4, 0, 0, "(("});
    WriteMap("bad_zone.rmp", bad_zone);
    std::vector<uint8_t> whole = EncodeMap(PlainMap());
    // Cuts the file off inside its data. The encoded map must be at least 300 bytes long for this
    // range to be valid.
    WriteBytes("maps/short.rmp", std::vector<uint8_t>(whole.begin(), whole.begin() + 300));

    const struct {
        std::string map;
        std::string error;
    } cases[] = {
        {"no_tiles.rmp", "Could not load map 'no_tiles.rmp'"},
        {"escaping.rmp", "Could not load map 'escaping.rmp'"},
        {"short.rmp", "Could not load map 'short.rmp'"},
        {"music.rmp", "Could not load background music '../../music.ogg'"},
        {"bad_edge.rmp", "Could not compile south script\n"},
        {"bad_trigger.rmp", "Could not compile trigger (2, 1)\n"},
        {"bad_zone.rmp", "Could not compile zone (1, 2) -> (3, 4)\n"},
    };
    for (const auto& test : cases) {
        const std::string error = Run("MapEngine('" + test.map + "', 60)");
        EXPECT_NE(error.find("MapEngine() failed\n" + test.error), std::string::npos) << test.map << "\n" << error;
        EXPECT_FALSE(map_engine().IsRunning());
    }
}

TEST_F(MapEngineScriptTest, MusicKeepsPlayingAcrossMapsWithTheSameName) {
    // Writes a map that notes its music and then moves on to next, or ends the engine when next is
    // empty. The four maps thus form a chain run by a single MapEngine() call.
    auto with_music = [this](const std::string& name, const std::string& music, const std::string& next) {
        TestMap map = PlainMap();
        map.music = music;
        map.entry_script = "seen.push(GetMapMusicName() + ':' + GetMapMusicType()); " +
                           (next.empty() ? std::string("ExitMapEngine()") : "ChangeMap('" + next + "')");
        WriteMap(name, map);
    };
    WriteText("sounds/a.ogg", "a");
    WriteText("sounds/b.mid", "b");
    // The comment and the blank line have to be skipped, which makes b.mid the first entry and the
    // one played. Scripts still see the name of the list, with type 1 where a single file has type
    // 2.
    WriteText("sounds/list.m3u", "# comment\n\nb.mid\na.ogg\n");
    with_music("one.rmp", "a.ogg", "two.rmp");
    with_music("two.rmp", "a.ogg", "three.rmp");
    with_music("three.rmp", "", "four.rmp");
    with_music("four.rmp", "list.m3u", "");
    with_music("missing.rmp", "nothere.ogg", "");
    EXPECT_EQ(Run("var seen = []; MapEngine('one.rmp', 60);"
                  "expect(seen.join(), 'a.ogg:2,a.ogg:2,:0,list.m3u:1', 'a map without music has none');"
                  "expect(GetMapMusicName(), 'list.m3u'); expect(GetMapMusic(), null, 'without an audio module')"),
              "");
    // One open of a.ogg for two maps shows that the music was not restarted. It stops and is
    // released at the map without music, and b.mid stops when the engine ends.
    const std::vector<std::string> expected = {
        "open a.ogg streaming", "play a.ogg repeating", "stop a.ogg",   "release a.ogg",
        "open midi b.mid",      "play b.mid repeating", "stop b.mid",
    };
    EXPECT_EQ(MusicEvents(), expected);
    EXPECT_NE(Run("MapEngine('missing.rmp', 60)").find("Could not load background music 'nothere.ogg'"),
              std::string::npos);
}

TEST_F(MapEngineScriptTest, KeyBindingsAndAFailedRebindKeepsTheOldOne) {
    WriteMap("a.rmp", PlainMap());
    // The down script of the second BindKey() compiles and its up script does not. The old pair
    // must survive whole, so the later run has to log a down and never new. The array ran is
    // created here and used again by the last script.
    EXPECT_NE(Run("var ran = []; BindKey(KEY_A, 'ran.push(\\'a down\\')', 'ran.push(\\'a up\\')');"
                  "BindKey(KEY_A, 'ran.push(\\'new\\')', '((');")
                  .find("BindKey() failed\nOnKeyUp script compile failed in BindKey()"),
              std::string::npos);
    EXPECT_NE(Run("BindKey(KEY_A, '((', '')").find("OnKeyDown script compile failed in BindKey()"), std::string::npos);
    // Escape is bound too, so the held key does not end the engine.
    KeyDown(SDLK_a);
    KeyDown(SDLK_ESCAPE);
    const std::string error = Run("BindKey(KEY_ESCAPE, 'ran.push(\\'escape\\')', '');"
                                  "var n = 0; SetUpdateScript('if (++n == 3) ExitMapEngine()');"
                                  "MapEngine('a.rmp', 60); SetUpdateScript('');"
                                  "expect(ran.join(), 'a down,escape', 'keys from 255 down to 0');"
                                  "UnbindKey(KEY_ESCAPE); UnbindKey(KEY_A)");
    // Releases the keys after the run, so no up script adds to ran. Escape is unbound again by
    // then, and left down it would count as the key that ends the engine.
    KeyUp(SDLK_a);
    KeyUp(SDLK_ESCAPE);
    EXPECT_EQ(error, "");
}

}  // namespace
}  // namespace map_engine_test
