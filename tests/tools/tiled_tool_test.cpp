// talvek-map: a small Tiled map written by the test, as JSON and as XML,
// imported and loaded by the engine's map reader; exported and imported again
// it gives the same bytes; features a map cannot hold are refused by name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/graphics/image_file.h"
#include "engine/map/map.h"
#include "engine/storage/default_file_system.h"
#include "tests/tools/tiled_test_support.h"

namespace fs = std::filesystem;

namespace {

using tiled_test::Read;
using tiled_test::RunTool;
using tiled_test::Write;

// Four 8x8 tiles in a 2x2 sheet with 1 pixel of margin and spacing: tile i
// is filled with red = 50 * (i + 1).
void WriteSheet(const fs::path& path) {
    // The side is 1 margin + 8 + 1 spacing + 8 + 1 margin = 19 pixels, the image size that both
    // tileset texts state.
    CSurface sheet(19, 19);
    // Tiles start every 9 pixels, 8 of tile and 1 of spacing, after the margin. Tile 3 is in
    // column 1 and row 1, so it starts at (10, 10) and has red 200.
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sheet.GetPixels()[(1 + (i / 2) * 9 + y) * 19 + 1 + (i % 2) * 9 + x] =
                    PixelRGBA{static_cast<uint8_t>(50 * (i + 1)), 0, 0, 255};
    ASSERT_TRUE(WriteImageFile(sheet, path.string()));
}

// Tile ids count from 0 here, while the map's cells add its firstgid of 1. Tests find pieces of
// this text literally and replace them, so a change of spacing or key order must be made in their
// tables too. The opening brace has to stay the first character, because one test inserts a member
// right after it.
const char kTileset[] = R"({"type": "tileset", "name": "village", "tilewidth": 8, "tileheight": 8,
 "tilecount": 4, "columns": 2, "margin": 1, "spacing": 1, "image": "sheet.png", "imagewidth": 19, "imageheight": 19,
 "tiles": [
  {"id": 1, "animation": [{"tileid": 1, "duration": 100}, {"tileid": 2, "duration": 50}],
   "properties": [{"name": "name", "type": "string", "value": "water"}]},
  {"id": 3, "objectgroup": {"type": "objectgroup", "objects": [
     {"id": 1, "x": 0, "y": 4, "width": 8, "height": 4},
     {"id": 2, "x": 1, "y": 1, "polyline": [{"x": 0, "y": 0}, {"x": 6, "y": 0}]}]}}
 ]})";

// The objects are listed with ids 7, 5, 6 and 8, which lets the import test see that entities are
// ordered by id. The fractions 0.5, 0.25 and 1.5 are exact in binary, so floats can be compared
// with them for equality.
const char kMap[] = R"({"type": "map", "orientation": "orthogonal", "infinite": false, "width": 3, "height": 2,
 "tilewidth": 8, "tileheight": 8, "tilesets": [{"firstgid": 1, "source": "village.tsj"}],
 "properties": [{"name": "music", "type": "string", "value": "town.ogg"},
                {"name": "start_x", "type": "int", "value": 12}, {"name": "start_y", "type": "int", "value": 9},
                {"name": "on_enter", "type": "string", "value": "Enter();"},
                {"name": "on_leave_east", "type": "string", "value": "East();"}],
 "layers": [
  {"type": "tilelayer", "name": "ground", "width": 3, "height": 2, "opacity": 1, "visible": true,
   "data": [1, 2, 3, 4, 1, 2]},
  {"type": "objectgroup", "name": "things", "objects": [
   {"id": 7, "name": "", "type": "zone", "x": 8, "y": 0, "width": 8, "height": 16,
    "properties": [{"name": "script", "type": "string", "value": "Zone();"},
                   {"name": "reactivation_steps", "type": "int", "value": 4}]},
   {"id": 5, "name": "Guard", "type": "person", "x": 4, "y": 6,
    "properties": [{"name": "spriteset", "type": "string", "value": "guard.rss"},
                   {"name": "on_activate_talk", "type": "string", "value": "Talk();"}]},
   {"id": 6, "name": "", "type": "trigger", "x": 20, "y": 4,
    "properties": [{"name": "script", "type": "string", "value": "Door();"}]},
   {"id": 8, "type": "obstruction", "x": 0, "y": 0, "polyline": [{"x": 0, "y": 0}, {"x": 24, "y": 0}]}]},
  {"type": "tilelayer", "name": "sky", "width": 3, "height": 2, "opacity": 1, "visible": true,
   "parallaxx": 0.5, "parallaxy": 0.25, "data": [0, 0, 4, 0, 3, 0],
   "properties": [{"name": "scroll_x", "type": "float", "value": 1.5}, {"name": "reflective", "type": "bool", "value": true}]}
 ]})";

// The same map in Tiled's XML form, the upper layer as zlib-compressed base64.
std::string XmlMap() {
    // These are the cells of kMap's sky layer. The two must stay equal, because the import test
    // compares the files made from both forms byte for byte.
    const std::string base64 = tiled_test::Encoded({0, 0, 4, 0, 3, 0}, "zlib");
    // The raw string is closed around base64 and opened again after it. Values come in more than
    // one form: on_enter as the element's text and the other properties as attributes, Guard's
    // kind as class and the other objects' as type.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="8" tileheight="8" infinite="0">
 <properties>
  <property name="music" value="town.ogg"/>
  <property name="start_x" type="int" value="12"/>
  <property name="start_y" type="int" value="9"/>
  <property name="on_enter">Enter();</property>
  <property name="on_leave_east" value="East();"/>
 </properties>
 <tileset firstgid="1" source="village.tsx"/>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">1,2,3,
4,1,2</data>
 </layer>
 <objectgroup id="2" name="things">
  <object id="7" type="zone" x="8" y="0" width="8" height="16">
   <properties><property name="script" value="Zone();"/><property name="reactivation_steps" type="int" value="4"/></properties>
  </object>
  <object id="5" name="Guard" class="person" x="4" y="6">
   <properties><property name="spriteset" value="guard.rss"/><property name="on_activate_talk" value="Talk();"/></properties>
  </object>
  <object id="6" type="trigger" x="20" y="4"><properties><property name="script" value="Door();"/></properties></object>
  <object id="8" type="obstruction" x="0" y="0"><polyline points="0,0 24,0"/></object>
 </objectgroup>
 <layer id="3" name="sky" width="3" height="2" parallaxx="0.5" parallaxy="0.25">
  <properties><property name="scroll_x" type="float" value="1.5"/><property name="reflective" type="bool" value="true"/></properties>
  <data encoding="base64" compression="zlib">)" + base64 + R"(</data>
 </layer>
</map>
)";
}

// The sheet, animation, name and shapes are those of kTileset. A change to one has to be made in
// the other, or the .rts files compared by the import test differ.
const char kXmlTileset[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="village" tilewidth="8" tileheight="8" spacing="1" margin="1" tilecount="4" columns="2">
 <image source="sheet.png" width="19" height="19"/>
 <tile id="1">
  <properties><property name="name" value="water"/></properties>
  <animation><frame tileid="1" duration="100"/><frame tileid="2" duration="50"/></animation>
 </tile>
 <tile id="3">
  <objectgroup><object id="1" x="0" y="4" width="8" height="4"/><object id="2" x="1" y="1"><polyline points="0,0 6,0"/></object></objectgroup>
 </tile>
</tileset>
)";

// Each test starts with the sheet, and with the map and tileset in both forms. The tool puts its
// output beside its input unless -o says otherwise, so results land in this folder too and go with
// it in TearDown.
class TiledToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps apart test processes that run at once. Tests within one process get
        // the same name, so each relies on the TearDown before it to have removed the folder.
        folder = fs::temp_directory_path() / ("tiled_tool_" + std::to_string(getpid()));
        fs::create_directories(folder);
        WriteSheet(folder / "sheet.png");
        Write(folder / "village.tsj", kTileset);
        Write(folder / "town.tmj", kMap);
        Write(folder / "village.tsx", kXmlTileset);
        Write(folder / "town.tmx", XmlMap());
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// The tool writes the files and the engine's own reader loads them, so the two must agree on the
// format. ASSERT stands where later lines depend on the result, such as a size checked before
// indexing.
TEST_F(TiledToolTest, ImportedMapLoadsWithItsLayersTilesEntitiesAndZones) {
    ProcessResult made = RunTool({"import", (folder / "town.tmj").string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    CMap map;
    ASSERT_TRUE(map.Load(GetHostFileSystem(), (folder / "town.rmp").c_str()));
    EXPECT_EQ(map.tileset_name, "town.rts");
    EXPECT_EQ(map.music, "town.ogg");
    EXPECT_EQ(map.start_x, 12);
    EXPECT_EQ(map.start_y, 9);
    EXPECT_EQ(map.entry_script, "Enter();");
    EXPECT_EQ(map.edge_scripts[EDGE_EAST], "East();");

    // Three Tiled layers give two here: the object group does not become a layer, its contents
    // being spread over entities, zones and obstructions.
    ASSERT_EQ(map.GetNumLayers(), 2);
    const CLayer& ground = map.layers[0];
    const CLayer& sky = map.layers[1];
    // Cells 1, 2, 3, 4, 1, 2 less the firstgid of 1 give these tile indices.
    EXPECT_EQ(ground.GetTiles(), (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_FALSE(ground.parallax);
    // The obstruction object is in the group above ground and ends up on that layer. Its points
    // are added to its position of (0, 0), giving a line across the map's 3 * 8 = 24 pixels.
    EXPECT_EQ(ground.obstruction.GetSegments(), (std::vector<Segment>{{0, 0, 24, 0}}));
    EXPECT_TRUE(sky.parallax);
    EXPECT_EQ(sky.parallax_x, 0.5f);
    EXPECT_EQ(sky.parallax_y, 0.25f);
    EXPECT_EQ(sky.scroll_x, 1.5f);
    EXPECT_TRUE(sky.reflective);
    EXPECT_EQ(sky.GetTiles(), (std::vector<int>{5, 5, 3, 5, 2, 5}));  // empty cells: the added empty tile

    const CTileset& tiles = map.tileset;
    // Four tiles from the sheet, one copy for the animation's second frame (4) and one empty tile
    // (5) make six.
    ASSERT_EQ(tiles.GetNumTiles(), 6);
    EXPECT_EQ(tiles.GetTile(2).image.GetPixel(3, 3), (PixelRGBA{150, 0, 0, 255}));  // margin and spacing skipped
    EXPECT_EQ(tiles.GetTile(5).image.GetPixel(0, 0).alpha, 0);
    // Tile 2 is shown as it is by a cell, so the animation's second frame
    // is a tile of its own (4) with tile 2's pixels.
    EXPECT_TRUE(tiles.GetTile(1).animated);
    // The two frames form a loop: tile 1 leads to tile 4, and tile 4 leads back to tile 1.
    EXPECT_EQ(tiles.GetTile(1).next_tile, 4);
    // The stored delay is one less than the updates a frame is shown for: 6 - 1 = 5.
    EXPECT_EQ(tiles.GetTile(1).delay, 5);  // 100 ms at 60 updates a second: 6 updates
    EXPECT_FALSE(tiles.GetTile(2).animated);
    EXPECT_TRUE(tiles.GetTile(4).animated);
    EXPECT_EQ(tiles.GetTile(4).next_tile, 1);
    // The 50 ms frame lasts 3 updates, held as 2 by the same rule.
    EXPECT_EQ(tiles.GetTile(4).delay, 2);
    EXPECT_EQ(tiles.GetTile(4).image.GetPixel(3, 3), (PixelRGBA{150, 0, 0, 255}));
    EXPECT_EQ(tiles.GetTile(1).name, "water");
    // The 8 by 4 rectangle at (0, 4) becomes its top, right, bottom and left edges. The polyline's
    // points are relative to its object at (1, 1), so (0, 0) to (6, 0) becomes (1, 1) to (7, 1).
    EXPECT_EQ(tiles.GetTile(3).obstruction.GetSegments(),
              (std::vector<Segment>{{0, 4, 8, 4}, {8, 4, 8, 8}, {8, 8, 0, 8}, {0, 8, 0, 4}, {1, 1, 7, 1}}));

    ASSERT_EQ(map.entities.size(), 2u);  // in the order of their ids
    const auto& guard = static_cast<const PersonEntity&>(*map.entities[0]);
    ASSERT_EQ(guard.kind, EntityKind::Person);
    EXPECT_EQ(guard.name, "Guard");
    EXPECT_EQ(guard.spriteset, "guard.rss");
    EXPECT_EQ(guard.scripts[3], "Talk();");
    EXPECT_EQ(guard.x, 4);
    EXPECT_EQ(guard.y, 6);
    ASSERT_EQ(map.entities[1]->kind, EntityKind::Trigger);
    EXPECT_EQ(static_cast<const TriggerEntity&>(*map.entities[1]).script, "Door();");
    ASSERT_EQ(map.zones.size(), 1u);
    // A zone holds corners where Tiled has a size: x 8 + width 8 = 16, and y 0 + height 16 = 16.
    EXPECT_EQ(map.zones[0].x2, 16);
    EXPECT_EQ(map.zones[0].y2, 16);
    EXPECT_EQ(map.zones[0].reactivation_steps, 4);

    // The XML form of the same map gives the same files.
    ProcessResult xml = RunTool({"import", (folder / "town.tmx").string(), "-o", (folder / "xml/town.rmp").string()});
    // The test does not create the xml folder, so the comparisons below also depend on the import
    // making it.
    ASSERT_EQ(xml.exit_code, 0) << xml.err;
    EXPECT_EQ(Read(folder / "xml/town.rmp"), Read(folder / "town.rmp"));
    EXPECT_EQ(Read(folder / "xml/town.rts"), Read(folder / "town.rts"));
}

// The path is .tmj to .rmp to .tmj to .rmp, and the first and last .rmp are compared. Comparing
// whole files also catches losses in fields that no line here names.
TEST_F(TiledToolTest, ExportThenImportGivesTheSameBytes) {
    ASSERT_EQ(RunTool({"import", (folder / "town.tmj").string()}).exit_code, 0);
    // The second round works in its own folder, so it cannot overwrite the files it is compared
    // with.
    fs::create_directories(folder / "out");
    ProcessResult exported = RunTool({"export", (folder / "town.rmp").string(), "-o", (folder / "out/town.tmj").string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    ProcessResult again = RunTool({"import", (folder / "out/town.tmj").string()});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(Read(folder / "out/town.rmp"), Read(folder / "town.rmp"));
    EXPECT_EQ(Read(folder / "out/town.rts"), Read(folder / "town.rts"));

    // What a Tiled animation cannot say survives too: a chain that stops,
    // raw links, tile flags, an embedded tileset, entities on another layer.
    CMap map;
    ASSERT_TRUE(map.Load(GetHostFileSystem(), (folder / "town.rmp").c_str()));
    // With no tileset name the tileset is saved inside the map, which is why no odd.rts may appear
    // at the end.
    map.tileset_name.clear();
    // Tile 3 leads to tile 0, which is not animated, so this chain ends there instead of looping.
    map.tileset.GetTile(3).animated = true;
    map.tileset.GetTile(3).next_tile = 0;
    map.tileset.GetTile(3).delay = 9;
    // The map has six tiles, so 77 points at none of them. The number is still stored and has to
    // come back unchanged.
    map.tileset.GetTile(0).next_tile = 77;
    map.tileset.GetTile(4).tile_flag = true;
    auto person = std::make_unique<PersonEntity>();
    person->name = "Bird";
    person->layer = 1;
    // The map takes ownership and person is empty afterwards, so its fields are set before this.
    map.AddEntity(std::move(person));
    map.zones.push_back(Zone{1, 2, 3, 4, 1, 0, "High();"});
    // The engine's own writer gives the reference bytes; the tool's export and import must arrive
    // at the same ones.
    ASSERT_TRUE(map.Save(GetHostFileSystem(), (folder / "odd.rmp").c_str()));
    ASSERT_EQ(RunTool({"export", (folder / "odd.rmp").string(), "-o", (folder / "out/odd.tmj").string()}).exit_code, 0);
    ASSERT_EQ(RunTool({"import", (folder / "out/odd.tmj").string()}).exit_code, 0);
    EXPECT_EQ(Read(folder / "out/odd.rmp"), Read(folder / "odd.rmp"));
    EXPECT_FALSE(fs::exists(folder / "out/odd.rts"));
}

TEST_F(TiledToolTest, RefusesWhatAMapCannotHoldByName) {
    // Some rows need their numbers worked out. Index 3 in a layer 3 cells wide is cell (0, 1).
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as the valid id 1. 1e40 fits a
    // double but not a float, whose largest value is about 3.4e38. A zone at x 8 that is 65530
    // wide ends at 65538, past 65535.
    struct Case {
        const char* name;
        std::string from, to;  // replaced in the JSON map
        const char* message;
        // Unknown properties and object types are ignored or skipped by default; --strict turns
        // them into a refusal. The default value lets the other rows leave this out.
        bool strict = false;
    } cases[] = {
        {"infinite without chunks", "\"infinite\": false", "\"infinite\": true",
         "layer 'ground' is not stored in chunks, as an infinite map's layers are"},
        {"hexagonal", "\"orientation\": \"orthogonal\"", "\"orientation\": \"hexagonal\"", "has hexagonal orientation"},
        {"isometric", "\"orientation\": \"orthogonal\"", "\"orientation\": \"isometric\"", "has isometric orientation"},
        {"staggered", "\"orientation\": \"orthogonal\"", "\"orientation\": \"staggered\"", "has staggered orientation"},
        {"unknown gid", "[1, 2, 3, 4, 1, 2]", "[1, 2, 3, 9, 1, 2]", "layer 'ground' cell (0, 1) holds tile id 9, which no tileset has"},
        {"gid beyond 32 bits", "[1, 2, 3, 4, 1, 2]", "[1, 2, 3, 4294967297, 1, 2]", "layer 'ground' has a cell that is not a tile id"},
        {"unknown property, strict", "\"name\": \"music\"", "\"name\": \"weather\"",
         "unknown property 'weather' is ignored (refused with --strict)", true},
        {"object type, strict", "\"type\": \"trigger\"", "\"type\": \"chest\"",
         "object #6 is skipped: objects of type 'chest'", true},
        {"opacity beyond 1", "\"opacity\": 1, \"visible\": true,\n   \"data\": [1", "\"opacity\": 2, \"visible\": true,\n   \"data\": [1",
         "layer 'ground' has an opacity that is not from 0 to 1"},
        {"tint that is no colour", "\"opacity\": 1, \"visible\": true,\n   \"data\": [1",
         "\"tintcolor\": \"red\", \"visible\": true,\n   \"data\": [1", "layer 'ground' has a tint colour that is not #rrggbb"},
        {"offset of part of a tile", "\"opacity\": 1, \"visible\": true,\n   \"data\": [1",
         "\"offsetx\": 4, \"visible\": true,\n   \"data\": [1", "layer 'ground' is offset by 4x0 pixels, which are not whole tiles of 8x8"},
        {"start direction", "\"name\": \"start_x\", \"type\": \"int\", \"value\": 12", "\"name\": \"start_direction\", \"type\": \"string\", \"value\": \"up\"",
         "property 'start_direction' must be a direction (north"},
        {"escaping tileset", "\"name\": \"music\", \"type\": \"string\", \"value\": \"town.ogg\"",
         "\"name\": \"tileset\", \"type\": \"string\", \"value\": \"../../evil.rts\"", "would lie outside"},
        {"tileset name with a zero byte", "\"name\": \"music\", \"type\": \"string\", \"value\": \"town.ogg\"",
         "\"name\": \"tileset\", \"type\": \"string\", \"value\": \"t.rts\\u0000.png\"",
         "names a tileset file with a zero byte in its name"},
        // Numbers a map cannot hold are refused, not stored as infinities or
        // silently moved to 0.
        {"parallax beyond a float", "\"parallaxx\": 0.5", "\"parallaxx\": 1e40",
         "layer 'sky' has a parallax factor that is not a finite number"},
        {"float property beyond a float", "\"value\": 1.5", "\"value\": 1e300", "property 'scroll_x' must be a finite number"},
        {"far person", "\"x\": 4, \"y\": 6", "\"x\": 1e12, \"y\": 6",
         "object 'Guard' has a position or size that is not a number from -1000000000 to 1000000000"},
        {"far point", "{\"x\": 24, \"y\": 0}", "{\"x\": 1e300, \"y\": 0}", "has a point whose coordinates are not"},
        // Persons, triggers and zones are stored in 16 bits: refused on import,
        // not when the map is written.
        {"person left of the map", "\"x\": 4, \"y\": 6", "\"x\": -4, \"y\": 6",
         "object 'Guard' lies outside 0 to 65535 pixels, which a map cannot hold"},
        {"zone past 65535", "\"width\": 8, \"height\": 16", "\"width\": 65530, \"height\": 16",
         "object #7 lies outside 0 to 65535 pixels, which a map cannot hold"},
    };
    for (const Case& test : cases) {
        std::string text = kMap;
        // Only the first match is replaced. The opacity, tint and offset rows include kMap's line
        // break and the start of the data, which singles out the ground layer.
        size_t at = text.find(test.from);
        // A row that no longer matches kMap stops here with its name; replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << test.name;
        text.replace(at, test.from.size(), test.to);
        Write(folder / "bad.tmj", text);
        std::vector<std::string> args = {"import", (folder / "bad.tmj").string()};
        if (test.strict) args.push_back("--strict");
        ProcessResult result = RunTool(args);
        EXPECT_EQ(result.exit_code, 1) << test.name;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.name << ": " << result.err;
        // The rows share bad.tmj, so a bad.rmp left by one of them would make the later ones fail
        // here too.
        EXPECT_FALSE(fs::exists(folder / "bad.rmp")) << test.name;
    }
    // CSV cells are whole numbers; text or a number past 32 bits is no tile
    // id (it once became an empty cell, or the id it wrapped around to).
    for (const char* cell : {"x", "-1", "4294967297"}) {
        std::string csv = XmlMap();
        // The six characters "1,2,3," are swapped, so the second cell of the ground layer takes
        // the bad value: with "x" the line reads 1,x,3.
        csv.replace(csv.find("1,2,3,"), 6, std::string("1,") + cell + ",3,");
        Write(folder / "csv.tmx", csv);
        ProcessResult result = RunTool({"import", (folder / "csv.tmx").string()});
        EXPECT_EQ(result.exit_code, 1) << cell;
        EXPECT_NE(result.err.find("layer 'ground' has a cell that is not a tile id"), std::string::npos) << cell << ": " << result.err;
        // The same in <tile gid="..."/> elements.
        std::string tiles = XmlMap();
        // This has to match XmlMap's text exactly, with the line break between the two rows.
        const std::string csv_data = "<data encoding=\"csv\">1,2,3,\n4,1,2</data>";
        const size_t data = tiles.find(csv_data);
        ASSERT_NE(data, std::string::npos);
        // This form has one element for each of the 3 * 2 = 6 cells, in the order of the CSV, and
        // the bad value is again the second.
        tiles.replace(data, csv_data.size(), std::string("<data><tile gid=\"1\"/><tile gid=\"") + cell +
                                    "\"/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"1\"/><tile gid=\"2\"/></data>");
        Write(folder / "tiles.tmx", tiles);
        result = RunTool({"import", (folder / "tiles.tmx").string()});
        EXPECT_EQ(result.exit_code, 1) << cell;
        EXPECT_NE(result.err.find("layer 'ground' has a cell that is not a tile id"), std::string::npos) << cell << ": " << result.err;
    }
    // A <tile/> without gid is an empty cell.
    std::string tiles = XmlMap();
    const std::string csv_data = "<data encoding=\"csv\">1,2,3,\n4,1,2</data>";
    tiles.replace(tiles.find(csv_data), csv_data.size(),
                  "<data><tile gid=\"1\"/><tile/><tile gid=\"3\"/><tile gid=\"4\"/><tile gid=\"1\"/><tile gid=\"2\"/></data>");
    Write(folder / "tiles.tmx", tiles);
    ProcessResult empty_cell = RunTool({"import", (folder / "tiles.tmx").string()});
    EXPECT_EQ(empty_cell.exit_code, 0) << empty_cell.err;
    // Tiled's XML form can even say "nan".
    std::string xml = XmlMap();
    // 15 is the length of the attribute with its name and quotes. JSON has no way to write nan, so
    // kMap has no such case.
    xml.replace(xml.find("parallaxx=\"0.5\""), 15, "parallaxx=\"nan\"");
    Write(folder / "nan.tmx", xml);
    ProcessResult nan = RunTool({"import", (folder / "nan.tmx").string()});
    EXPECT_EQ(nan.exit_code, 1);
    EXPECT_NE(nan.err.find("layer 'sky' has a parallax factor that is not a finite number"), std::string::npos) << nan.err;
}

}  // namespace

namespace {

// Tiled's files hold UTF-8 text; maps of ours hold 8-bit text. A map with a
// Latin-1 script is refused by name on export, leaving no file behind, and
// an XML map that is not UTF-8 is refused on import as the JSON reader does.
TEST_F(TiledToolTest, TextThatIsNotUtf8IsRefusedWithoutWritingFiles) {
    ASSERT_EQ(RunTool({"import", (folder / "town.tmj").string()}).exit_code, 0);
    CMap map;
    ASSERT_TRUE(map.Load(GetHostFileSystem(), (folder / "town.rmp").c_str()));
    // The escapes are two single Latin-1 bytes. 0xfc never occurs in UTF-8, so the text cannot
    // pass as such. The message shows one question mark for each of the two bytes.
    map.entry_script = "Say(\"Gr\xfc\xdf Gott\");";
    ASSERT_TRUE(map.Save(GetHostFileSystem(), (folder / "latin.rmp").c_str()));
    ProcessResult exported = RunTool({"export", (folder / "latin.rmp").string()});
    EXPECT_EQ(exported.exit_code, 1);
    EXPECT_NE(exported.err.find("text that is not UTF-8, which Tiled cannot read: 'Say(\"Gr?? Gott\");'"), std::string::npos)
        << exported.err;
    for (const char* name : {"latin.tmj", "latin.tsj", "latin.png"}) EXPECT_FALSE(fs::exists(folder / name)) << name;

    std::string xml = XmlMap();
    // Only the eight characters of on_enter's text change, so the markup stays well formed and the
    // encoding is the one fault, although the header still says UTF-8.
    xml.replace(xml.find("Enter();"), 8, "Gr\xfc\xdf();");
    Write(folder / "latin_xml.tmx", xml);
    ProcessResult imported = RunTool({"import", (folder / "latin_xml.tmx").string()});
    EXPECT_EQ(imported.exit_code, 1);
    EXPECT_NE(imported.err.find("latin_xml.tmx' is not UTF-8 text"), std::string::npos) << imported.err;
    EXPECT_FALSE(fs::exists(folder / "latin_xml.rmp"));
}

}  // namespace

namespace {

// A tileset's margin, spacing, columns and tile count must describe tiles
// that lie inside its image; anything else is refused before a pixel is
// read (a negative spacing of the tile width divided by zero, a negative
// margin or too many columns read outside the image).
TEST_F(TiledToolTest, TilesetsThatReachOutsideTheirImageAreRefused) {
    // The 19 pixel sheet holds 2 by 2 tiles. A third column, or the third row that a fifth tile
    // needs, would end at 1 + 3 * 8 + 2 * 1 = 27. A frame of 2000000 ms is 2000 seconds, or 120000
    // updates at 60 a second, which is past 65535.
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"\"spacing\": 1", "\"spacing\": -8", "has a negative margin or spacing"},
        {"\"margin\": 1", "\"margin\": -100", "has a negative margin or spacing"},
        {"\"columns\": 2", "\"columns\": 3", "claims more tiles than its image holds"},
        {"\"columns\": 2", "\"columns\": 999999999", "claims more tiles than its image holds"},
        {"\"tilecount\": 4", "\"tilecount\": 5", "claims more tiles than its image holds"},
        {"\"margin\": 1", "\"margin\": 999999999", "claims more tiles than its image holds"},
        {"\"x\": 0, \"y\": 4", "\"x\": 0, \"y\": -4", "tile 3 has a collision shape outside 0 to 65535 pixels"},
        {"\"duration\": 100", "\"duration\": 2000000", "tile 1 has an animation frame longer than 65535 updates"},
    };
    std::string map = kMap;
    // The map stays valid and is written once; it names bad.tsj, which the loop rewrites for each
    // row.
    map.replace(map.find("village.tsj"), 11, "bad.tsj");
    Write(folder / "bad.tmj", map);
    for (const Case& test : cases) {
        std::string tileset = kTileset;
        // replace throws if a row's text is not in kTileset, so a stale row cannot pass unnoticed.
        tileset.replace(tileset.find(test.from), std::strlen(test.from), test.to);
        Write(folder / "bad.tsj", tileset);
        ProcessResult result = RunTool({"import", (folder / "bad.tmj").string()});
        EXPECT_EQ(result.exit_code, 1) << test.to;
        EXPECT_NE(result.err.find(std::string("bad.tsj' 'village' ") + test.message), std::string::npos)
            << test.to << ": " << result.err;
    }
    // Without columns and tile count they follow from the image.
    std::string plain = kTileset;
    const std::string counts = "\"tilecount\": 4, \"columns\": 2, ";
    // In 19 pixels with margin 1 and spacing 1, two 8 pixel tiles fit each way, which gives the
    // same 2 columns and 4 tiles.
    plain.erase(plain.find(counts), counts.size());
    Write(folder / "bad.tsj", plain);
    ProcessResult plain_result = RunTool({"import", (folder / "bad.tmj").string()});
    EXPECT_EQ(plain_result.exit_code, 0) << plain_result.err;
}

}  // namespace

namespace {

// Files a map names may be anything: a pipe that nobody writes or a device
// that never ends is refused, not waited on or read without end, and brackets
// nested a hundred thousand deep are refused rather than overflowing the stack.
TEST_F(TiledToolTest, TilesetFilesThatCouldNeverBeReadWholeAreRefused) {
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. Mode 0600 lets its owner read it, so permissions are not what stops the tool.
    ASSERT_EQ(mkfifo((folder / "pipe.tsj").c_str(), 0600), 0);
    // The link gives the endless device a .tsj name. The table also names the device directly, and
    // that is refused with a different message.
    fs::create_symlink("/dev/zero", folder / "zero.tsj");
    // The brackets balance, so this is valid JSON and its depth is the only fault.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Position 1 is just after the opening brace, so the nested value becomes the first member of
    // an otherwise good tileset.
    Write(folder / "deep.tsj", std::string(kTileset).insert(1, "\"deep\": " + deep + ", "));
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"pipe.tsj", "pipe.tsj': not a plain file"},
        {"zero.tsj", "zero.tsj': not a plain file"},
        {"/dev/zero", "'/dev/zero': expected a Tiled file"},
        {"deep.tsj", "deep.tsj' nests arrays and objects more than 64 deep"},
    };
    for (const Case& test : cases) {
        std::string map = kMap;
        // The three relative names are looked up beside odd.tmj, where the files were made above,
        // while /dev/zero is an absolute path.
        map.replace(map.find("village.tsj"), 11, test.source);
        Write(folder / "odd.tmj", map);
        ProcessResult result = RunTool({"import", (folder / "odd.tmj").string()});
        EXPECT_EQ(result.exit_code, 1) << test.source;
        EXPECT_NE(result.err.find(test.message), std::string::npos) << test.source << ": " << result.err;
    }
}

}  // namespace
