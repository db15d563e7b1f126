/*
 * These tests exercise loading, saving and editing a CMap through its public interface. A
 * FileBuilder assembles the bytes of a map file, a MemoryFileSystem holds them under a path, and
 * the load helpers run CMap::Load while capturing what it prints, so tests can compare both the
 * result and the exact message. The records must be appended in file order: header, strings,
 * layers, entities, zones and, when the tileset name is empty, the tileset itself. A CMap that is
 * loaded twice carries state from the first load into the second, and several tests depend on
 * that.
 */
#include <gtest/gtest.h>

#include "engine/map/map.h"
#include "tests/map/fixture_builder.h"
#include "tests/map/memory_file_system.h"
#include "tests/map/rejected_files.h"

namespace {

// Capture must start before Load and end right after it. GoogleTest permits one stdout capture at
// a time, so a test that captures by itself must not call this helper in between.
LoadResult LoadMap(CMap& map, MemoryFileSystem& fs, const char* path = "maps/a.rmp") {
    testing::internal::CaptureStdout();
    const bool ok = map.Load(fs, path);
    return {ok, testing::internal::GetCapturedStdout()};
}

// The file system holds this one file and is gone on return, so a map that names an external
// tileset will not find it here. Such tests build their own file system and call LoadMap.
LoadResult LoadMapBytes(CMap& map, const std::vector<uint8_t>& bytes) {
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"] = bytes;
    return LoadMap(map, fs);
}

// Takes only the bytes, which is the shape ExpectRejected needs for its load argument. The map is
// discarded, so each case starts from a fresh one.
LoadResult LoadIntoNewMap(const std::vector<uint8_t>& bytes) {
    CMap map;
    return LoadMapBytes(map, bytes);
}

// The header of a one-layer map; the caller writes the records after it.
FileBuilder OneLayerMap(int num_entities = 0, int num_zones = 0, int num_strings = 9) {
    // The counts are only what the header announces. Tests of short files announce more than they
    // append, such as 60000 entities followed by 64 bytes.
    FileBuilder f;
    f.MapHeader(1, num_entities, num_zones, num_strings);
    return f;
}

TEST(Map, ReadsHeaderStringsLayersEntitiesAndZones) {
    FileBuilder f;
    f.MapHeader(2, 2, 1, 9, 40, 50, 1, 3, 1);
    f.MapStrings("", "song.ogg");
    f.Layer(3, 2, 1, "ground", /*flags=*/2, /*segments=*/2, /*reflective=*/1);
    f.Layer(1, 1, 0, "top", /*flags=*/1);
    f.EntityHeader(10, 20, 1, 1).PersonBody("bob", "bob.rss");
    f.EntityHeader(30, 40, 0, 2).Str("trigger script");
    f.Zone(1, 2, 3, 4, 1, 9, "zone script");
    // The first string, the tileset name, is empty, so the loader expects the tileset here, behind
    // the zones. Two tiles are the least that will do, because the ground layer uses tile 1.
    f.Tileset(2);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, f.bytes).ok);

    EXPECT_EQ(map.start_x, 40);
    EXPECT_EQ(map.start_y, 50);
    EXPECT_EQ(map.start_layer, 1);
    EXPECT_EQ(map.start_direction, 3);
    EXPECT_TRUE(map.repeat_map);
    EXPECT_EQ(map.music, "song.ogg");
    EXPECT_EQ(map.entry_script, "entry");
    EXPECT_EQ(map.exit_script, "exit");
    EXPECT_EQ(map.GetEdgeScript(EDGE_WEST), "west");
    ASSERT_EQ(map.GetNumLayers(), 2);
    const CLayer& ground = map.layers[0];
    EXPECT_EQ(ground.name, "ground");
    EXPECT_EQ(ground.GetWidth(), 3);
    // The last cell of a 3 x 2 layer, so a loader that mixed up width and height or stopped early
    // would show here.
    EXPECT_EQ(ground.GetTile(2, 1), 1);
    // Flag value 2 turns parallax on and flag value 1 hides the layer. Ground has 2, so it is
    // parallax and visible; top has 1, so it is neither.
    EXPECT_TRUE(ground.parallax);
    EXPECT_TRUE(ground.visible);
    EXPECT_TRUE(ground.reflective);
    EXPECT_EQ(ground.obstruction.GetSegment(1), (Segment{1, 2, 3, 4}));
    EXPECT_FALSE(map.layers[1].visible);
    EXPECT_FALSE(map.layers[1].parallax);

    ASSERT_EQ(map.entities.size(), 2u);
    // The cast is valid only because the first record was written with kind 1, a person; kind 2 is
    // a trigger. The kind is checked next, before the person's own fields are used.
    const auto& person = static_cast<const PersonEntity&>(*map.entities[0]);
    EXPECT_EQ(person.kind, EntityKind::Person);
    EXPECT_EQ(person.x, 10);
    EXPECT_EQ(person.layer, 1);
    EXPECT_EQ(person.spriteset, "bob.rss");
    EXPECT_EQ(person.scripts[4], "script4");
    EXPECT_EQ(static_cast<const TriggerEntity&>(*map.entities[1]).script, "trigger script");
    ASSERT_EQ(map.zones.size(), 1u);
    EXPECT_EQ(map.zones[0].reactivation_steps, 9);
    EXPECT_EQ(map.zones[0].script, "zone script");
    EXPECT_EQ(map.tileset.GetNumTiles(), 2);
    // An embedded tileset has no file name, so none is recorded as loaded.
    EXPECT_EQ(map.GetLoadedTilesetName(), "");
}

TEST(Map, HeaderChecksPrintTheirMessage) {
    // The files are filled in below by index, so the order of this table and of the assignments
    // must stay the same.
    RejectedFile cases[] = {
        {"signature", {}, "Invalid signature in map header...\n"},
        {"version", {}, "Invalid version in map header... [2]\n"},
        {"num_strings 4", {}, "Invalid num_strings in map header... [4]\n"},
        {"num_strings 6", {}, "Invalid num_strings in map header... [6]\n"},
        {"num_strings 7", {}, "Invalid num_strings in map header... [7]\n"},
        {"num_strings 8", {}, "Invalid num_strings in map header... [8]\n"},
        {"no layers", {}, "Invalid num_layers in map header... [0]\n"},
        {"short header", {}, ""},
    };
    // The version and the signature are the last two arguments, so all the earlier ones are
    // spelled out to reach them.
    cases[0].file.MapHeader(1, 0, 0, 9, 0, 0, 0, 0, 0, 1, "RMP.");
    cases[1].file.MapHeader(1, 0, 0, 9, 0, 0, 0, 0, 0, 2);
    // String counts 3, 5 and 9 load in other tests. The values 4, 6, 7 and 8 lie between them and
    // must be refused, not rounded to a neighbour.
    cases[2].file.MapHeader(1, 0, 0, 4);
    cases[3].file.MapHeader(1, 0, 0, 6);
    cases[4].file.MapHeader(1, 0, 0, 7);
    cases[5].file.MapHeader(1, 0, 0, 8);
    cases[6].file.MapHeader(0);
    // Cuts the file inside the header. This is the one case in the table that is refused without
    // any message.
    cases[7].file.MapHeader(1).bytes.resize(200);
    ExpectRejected(cases, LoadIntoNewMap);

    // A missing file has no bytes to put in the table, and its message contains the path, so it is
    // checked separately.
    MemoryFileSystem empty;
    CMap map;
    EXPECT_EQ(LoadMap(map, empty, "maps/none.rmp").output, "Could not open map file: maps/none.rmp\n");
}

TEST(Map, StringCountDecidesWhichScriptsAreRead) {
    // Loading a map with all scripts first shows that fewer strings clear them.
    CMap map;
    FileBuilder full = OneLayerMap();
    full.MapStrings().Layer(1, 1).Tileset(1);
    ASSERT_TRUE(LoadMapBytes(map, full.bytes).ok);
    ASSERT_EQ(map.GetEdgeScript(EDGE_NORTH), "north");

    FileBuilder five = OneLayerMap(0, 0, 5);
    // Five strings are the tileset name, the music, one left empty here, the entry script and the
    // exit script. The four edge scripts come after these and are absent, so "north" and the
    // others from the first load must disappear.
    five.Str("").Str("m").Str("").Str("in").Str("out").Layer(1, 1).Tileset(1);
    ASSERT_TRUE(LoadMapBytes(map, five.bytes).ok);
    EXPECT_EQ(map.entry_script, "in");
    EXPECT_EQ(map.exit_script, "out");
    for (int edge = 0; edge < 4; ++edge) EXPECT_EQ(map.GetEdgeScript(edge), "");

    // Three strings stop before the entry script, so "in" and "out" from the previous load must be
    // cleared as well.
    FileBuilder three = OneLayerMap(0, 0, 3);
    three.Str("").Str("m").Str("").Layer(1, 1).Tileset(1);
    ASSERT_TRUE(LoadMapBytes(map, three.bytes).ok);
    EXPECT_EQ(map.music, "m");
    EXPECT_EQ(map.entry_script, "");
    EXPECT_EQ(map.exit_script, "");
}

// Any size the 16-bit fields hold loads while the layer has no more cells
// than 4096 x 4096; a refused size says why.
TEST(Map, LayerSizeLimits) {
    struct Case {
        int width, height;
        bool ok;
        const char* output;
    };
    // 4097 x 4096 is 16781312 cells, one row of 4096 above the limit. 65535 x 65535 is 4294836225,
    // which does not fit a signed 32-bit int; wrapped, it would be -131071 and pass a plain
    // comparison with the limit. The width and height must therefore be multiplied in a wider
    // type.
    const Case cases[] = {
        {0, 1, false, "Invalid size of map layer 0... [0 x 1]\n"},
        {1, 0, false, "Invalid size of map layer 0... [1 x 0]\n"},
        {4096, 1, true, ""},
        {1, 4096, true, ""},
        {4097, 1, true, ""},
        {65535, 1, true, ""},
        {1, 65535, true, ""},
        {4097, 4096, false, "Map layer 0 is too large... [4097 x 4096 tiles, at most 16777216]\n"},
        {65535, 65535, false, "Map layer 0 is too large... [65535 x 65535 tiles, at most 16777216]\n"},
    };
    for (const Case& c : cases) {
        FileBuilder f = OneLayerMap();
        f.MapStrings();
        if (c.ok) {
            // Tile 0 is the only index that a tileset of one tile allows.
            f.Layer(c.width, c.height, 0).Tileset(1);
        } else {
            // Refused before its cells are read: the file need not hold them.
            f.U16(c.width).U16(c.height).U16(0).F32(1.0f).F32(1.0f).F32(0.0f).F32(0.0f).U32(0).U8(0).Zeros(3).Str("l");
        }
        CMap map;
        const LoadResult result = LoadMapBytes(map, f.bytes);
        EXPECT_EQ(result.ok, c.ok) << c.width << " x " << c.height;
        EXPECT_EQ(result.output, c.output) << c.width << " x " << c.height;
        if (c.ok) {
            // Stops the test here if the layer is missing, since the next lines index into the
            // list.
            ASSERT_EQ(map.layers.size(), 1u);
            EXPECT_EQ(map.layers[0].GetWidth(), c.width);
            EXPECT_EQ(map.layers[0].GetHeight(), c.height);
        }
    }
}

TEST(Map, EntityRecords) {
    // Four records are announced, but only three entities result, because the one of unknown kind
    // is dropped. The indexes below are therefore one less than the record's position in the file.
    FileBuilder f = OneLayerMap(4);
    f.MapStrings().Layer(2, 2);
    // Unknown kind: exactly its 16-byte header, then the next record.
    f.EntityHeader(1, 1, 0, 7);
    // On a layer that does not exist: moved to layer 0.
    f.EntityHeader(5, 6, 3, 2).Str("t");
    // More than five scripts: all are consumed, the first five kept.
    f.EntityHeader(7, 8, 0, 1).PersonBody("many", "m.rss", 7);
    // With fewer than five scripts, the slots that the file does not fill stay empty.
    f.EntityHeader(9, 9, 0, 1).PersonBody("few", "f.rss", 2);
    f.Tileset(1);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, f.bytes).ok);
    ASSERT_EQ(map.entities.size(), 3u);
    EXPECT_EQ(map.entities[0]->kind, EntityKind::Trigger);
    EXPECT_EQ(map.entities[0]->x, 5);
    EXPECT_EQ(map.entities[0]->layer, 0);
    const auto& many = static_cast<const PersonEntity&>(*map.entities[1]);
    EXPECT_EQ(many.scripts[4], "script4");
    const auto& few = static_cast<const PersonEntity&>(*map.entities[2]);
    EXPECT_EQ(few.name, "few");
    EXPECT_EQ(few.scripts[1], "script1");
    EXPECT_EQ(few.scripts[2], "");
}

TEST(Map, ZonesLoadOrderedOnAnExistingLayer) {
    FileBuilder f = OneLayerMap(0, 2);
    f.MapStrings().Layer(2, 2);
    // The corners are stored the wrong way round, (30, 40) to (10, 20). Loading orders each axis
    // so that x1 <= x2 and y1 <= y2.
    f.Zone(30, 40, 10, 20, 0, 1, "a");
    // Layer 5 does not exist in a one-layer map, so the zone moves to layer 0, as entities do.
    f.Zone(1, 1, 2, 2, 5, 0, "b");
    f.Tileset(1);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, f.bytes).ok);
    const Zone& swapped = map.zones[0];
    EXPECT_EQ((std::vector<int>{swapped.x1, swapped.y1, swapped.x2, swapped.y2}), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(map.zones[1].layer, 0);
}

TEST(Map, StartLayerBeyondTheLayersStartsOnLayerZero) {
    FileBuilder f;
    // With one layer, 0 is the only valid start layer. A larger value is corrected instead of
    // making the load fail.
    f.MapHeader(1, 0, 0, 9, 0, 0, /*start_layer=*/4);
    f.MapStrings().Layer(1, 1).Tileset(1);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, f.bytes).ok);
    EXPECT_EQ(map.start_layer, 0);
}

TEST(Map, TileIndexBeyondTheTilesetIsRejected) {
    FileBuilder f = OneLayerMap();
    // Three tiles have the indexes 0 to 2, so 3 is the first invalid one. The embedded tileset
    // comes after the layers, so this check has to wait until the tileset has been read.
    f.MapStrings().Layer(2, 2, 3).Tileset(3);
    CMap map;
    const LoadResult result = LoadMapBytes(map, f.bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.output, "Invalid tile index in map layer 0... [3]\n");
}

TEST(Map, SizesBeyondTheFileFailWithAMessage) {
    // Each file announces more than it holds. The loader must compare the announced size with the
    // bytes that remain and name the part that is cut off. As above, table and assignments are
    // paired by index.
    RejectedFile cases[] = {
        {"string", OneLayerMap(), "Map file is too short for its strings...\n"},
        {"layer cells", OneLayerMap(), "Map file is too short for layer 0...\n"},
        {"layer segments", OneLayerMap(), "Map file is too short for layer 0...\n"},
        {"entities", OneLayerMap(60000), "Map file is too short for its 60000 entities...\n"},
        {"person body", OneLayerMap(1), "Map file is too short for entity 0...\n"},
        {"zones", OneLayerMap(0, 3), "Map file is too short for its 3 zones...\n"},
        {"zone script", OneLayerMap(0, 1), "Map file is too short for zone 0...\n"},
    };
    // The second string claims 50000 bytes and only five follow.
    cases[0].file.Str("").U16(50000).Raw("short");
    // 4096 x 4096 is exactly the largest size allowed, so the size check passes and only the 100
    // remaining bytes can stop the load.
    cases[1].file.MapStrings().U16(4096).U16(4096).Zeros(26).Str("big").Zeros(100);
    // The 18 zero bytes cover the flags and four floats, 2 + 4 x 4, which puts the next value in
    // the segment count. It announces 268435456 segments with 32 bytes left for them.
    cases[2].file.MapStrings().U16(1).U16(1).Zeros(18).U32(0x10000000).Zeros(4).Str("").U16(0).Zeros(32);
    // At 16 bytes for each entity header, 60000 entities need at least 960000 bytes, so the count
    // can be refused before the first record.
    cases[3].file.MapStrings().Layer(1, 1).Zeros(64);
    // The person announces five scripts. The first is complete, and the second claims 9000 bytes
    // at the end of the file.
    cases[4].file.MapStrings().Layer(1, 1).EntityHeader(0, 0, 0, 1).Str("p").Str("s").U16(5).Str("a").U16(9000);
    // A zone takes at least 18 bytes, 16 of fixed fields and 2 for the script length, so three
    // need 54 and 50 are too few.
    cases[5].file.MapStrings().Layer(1, 1).Zeros(50);
    // One zone passes the check of the count with 19 bytes left, but its script claims 200 bytes
    // and has one. This reaches the check inside the record.
    cases[6].file.MapStrings().Layer(1, 1).U16(0).Zeros(14).U16(200).Raw("x");
    ExpectRejected(cases, LoadIntoNewMap);
}

TEST(Map, FailedLoadLeavesTheMapAsItWas) {
    FileBuilder good = OneLayerMap();
    good.MapStrings("", "first").Layer(1, 1).Tileset(1);
    // Announces a zone that never comes, so the load fails only after the strings and the layer
    // have been read. A loader that wrote straight into the map would leave "second" as its music.
    FileBuilder bad = OneLayerMap(0, 1);
    bad.MapStrings("", "second").Layer(1, 1);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, good.bytes).ok);
    EXPECT_FALSE(LoadMapBytes(map, bad.bytes).ok);
    EXPECT_EQ(map.music, "first");
    EXPECT_EQ(map.tileset.GetNumTiles(), 1);
}

FileBuilder MapNamingTileset(const std::string& tileset, int tile = 0) {
    FileBuilder f = OneLayerMap();
    // No tileset is appended, because a map that names one does not embed it.
    f.MapStrings(tileset).Layer(2, 2, tile);
    return f;
}

// A tileset file has the same bytes as a tileset embedded in a map, so one builder call serves
// both.
std::vector<uint8_t> TilesetBytes(int tiles) {
    FileBuilder f;
    f.Tileset(tiles);
    return f.bytes;
}

TEST(Map, ExternalTilesetIsFoundBesideTheMap) {
    struct Case {
        const char* map_path;
        const char* tileset_name;
        const char* tileset_path;
    };
    // The tileset path is the map's directory, with its separator as written, followed by the
    // name. Parent steps are not folded: the file system looks up exact strings, so the last file
    // has to be stored under maps/sub/../shared.rts.
    const Case cases[] = {
        {"maps/sub/town.rmp", "town.rts", "maps/sub/town.rts"},
        {"maps\\sub\\town.rmp", "town.rts", "maps\\sub\\town.rts"},
        {"town.rmp", "town.rts", "town.rts"},
        {"maps/sub/town.rmp", "../shared.rts", "maps/sub/../shared.rts"},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.files[c.map_path] = MapNamingTileset(c.tileset_name).bytes;
        fs.files[c.tileset_path] = TilesetBytes(3);
        CMap map;
        EXPECT_TRUE(LoadMap(map, fs, c.map_path).ok) << c.map_path;
        EXPECT_EQ(map.tileset.GetNumTiles(), 3) << c.map_path;
        // The name is kept as the map spells it, without the directory.
        EXPECT_EQ(map.GetLoadedTilesetName(), c.tileset_name);
    }
}

TEST(Map, TilesetNameEndsAtAZeroByte) {
    FileBuilder f = OneLayerMap();
    // The explicit length of 6, one zero byte and five characters, is needed because the string
    // would otherwise end at the zero before reaching the file. The loader must cut the name
    // there, find it empty and read the embedded tileset.
    f.MapStrings(std::string("\0t.rts", 6)).Layer(1, 1).Tileset(2);
    CMap map;
    ASSERT_TRUE(LoadMapBytes(map, f.bytes).ok);
    EXPECT_EQ(map.tileset_name, "");
    EXPECT_EQ(map.tileset.GetNumTiles(), 2);
}

TEST(Map, TilesetNamesThatLeaveTheGameAreRejected) {
    // The first two names are absolute, one for each separator. The other two climb two levels
    // from maps/, which is only one level deep.
    for (const char* name : {"/etc/tiles.rts", "\\tiles.rts", "../../tiles.rts", "..\\..\\tiles.rts"}) {
        MemoryFileSystem fs;
        // The tileset is not stored, yet a missing one alone would let the load succeed, so the
        // failure comes from the name.
        fs.files["maps/a.rmp"] = MapNamingTileset(name).bytes;
        CMap map;
        const LoadResult result = LoadMap(map, fs);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.output, "Invalid tileset name in map file... [" + std::string(name) + "]\n");
    }
    // One parent step in the map's own path and one in the name leave the
    // game together.
    MemoryFileSystem fs;
    fs.files["maps/../a.rmp"] = MapNamingTileset("../tiles.rts").bytes;
    // The file does exist under the joined path, so the refusal cannot come from failing to open
    // it. The path goes down one level and up two, ending above the start.
    fs.files["maps/../../tiles.rts"] = TilesetBytes(2);
    CMap map;
    const LoadResult result = LoadMap(map, fs, "maps/../a.rmp");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.output, "Invalid tileset name in map file... [../tiles.rts]\n");
}

TEST(Map, ExternalTilesetIsSharedByName) {
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"] = MapNamingTileset("t.rts").bytes;
    fs.files["maps/b.rmp"] = MapNamingTileset("t.rts").bytes;
    fs.files["maps/t.rts"] = TilesetBytes(2);
    CMap map;
    ASSERT_TRUE(LoadMap(map, fs, "maps/a.rmp").ok);
    // Marks the tileset in memory. If the second map read t.rts again, the mark would be replaced
    // by the name from the file.
    map.tileset.GetTile(1).name = "changed by a script";
    ASSERT_TRUE(LoadMap(map, fs, "maps/b.rmp").ok);
    EXPECT_EQ(map.tileset.GetTile(1).name, "changed by a script");
}

TEST(Map, FailedTilesetIsNotRememberedAsLoaded) {
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"] = MapNamingTileset("t.rts").bytes;
    fs.files["maps/t.rts"] = {'b', 'a', 'd'};
    CMap map;
    EXPECT_FALSE(LoadMap(map, fs).ok);
    // The name must not have been recorded by the failed load. Otherwise this retry would take
    // t.rts as already loaded and skip the repaired file.
    fs.files["maps/t.rts"] = TilesetBytes(2);
    ASSERT_TRUE(LoadMap(map, fs).ok);
    EXPECT_EQ(map.tileset.GetNumTiles(), 2);

    // A tileset that does not open leaves the map without tiles, and is read
    // once it is there.
    MemoryFileSystem missing;
    missing.files["maps/a.rmp"] = MapNamingTileset("u.rts").bytes;
    CMap other;
    // Unlike a damaged tileset, a missing one does not fail the load. The layer's cells hold tile
    // 0, which an empty tileset does not have, and that is accepted here too.
    ASSERT_TRUE(LoadMap(other, missing).ok);
    EXPECT_EQ(other.tileset.GetNumTiles(), 0);
    EXPECT_EQ(other.GetLoadedTilesetName(), "");
    missing.files["maps/u.rts"] = TilesetBytes(1);
    ASSERT_TRUE(LoadMap(other, missing).ok);
    EXPECT_EQ(other.tileset.GetNumTiles(), 1);
}

// The layers use tiles 0 and 1, so whoever names an external tileset must supply at least two
// tiles. Start layer 1 is "top", which has no parallax; saving clears parallax on the start layer,
// so a parallax one would break the byte comparison below.
std::vector<uint8_t> FullMap(const std::string& tileset_name) {
    FileBuilder f;
    f.MapHeader(2, 2, 1, 9, 40, 50, 1, 3, 1);
    f.MapStrings(tileset_name, "song.ogg");
    f.Layer(3, 2, 1, "ground", 2, 2, 1);
    f.Layer(1, 1, 0, "top", 1);
    f.EntityHeader(10, 20, 1, 1).PersonBody("bob", "bob.rss");
    f.EntityHeader(30, 40, 0, 2).Str("trigger script");
    f.Zone(1, 2, 3, 4, 1, 9, "zone script");
    // Follows the file format: the tileset is embedded only when no name is given.
    if (tileset_name.empty()) f.Tileset(2);
    return f.bytes;
}

TEST(Map, WellFormedFileRoundTripsByteForByte) {
    for (const char* tileset_name : {"", "t.rts"}) {
        MemoryFileSystem fs;
        fs.files["maps/a.rmp"] = FullMap(tileset_name);
        fs.files["maps/t.rts"] = TilesetBytes(2);
        CMap map;
        ASSERT_TRUE(LoadMap(map, fs).ok);
        ASSERT_TRUE(map.Save(fs, "maps/b.rmp"));
        // The stored bytes appear only when the written file is closed, so Save must close it
        // before it returns.
        EXPECT_EQ(fs.files["maps/b.rmp"], fs.files["maps/a.rmp"]) << tileset_name;
    }
}

TEST(Map, SaveWritesTheStartLayerWithoutParallaxAndLeavesTheMap) {
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"] = FullMap("");
    CMap map;
    ASSERT_TRUE(LoadMap(map, fs).ok);
    // Layer 0 is the one with parallax. Save drops the flag in the written file, while the layer
    // in memory must keep it.
    map.start_layer = 0;
    ASSERT_TRUE(map.Save(fs, "maps/b.rmp"));
    EXPECT_TRUE(map.layers[0].parallax);
    CMap reread;
    ASSERT_TRUE(LoadMap(reread, fs, "maps/b.rmp").ok);
    EXPECT_FALSE(reread.layers[0].parallax);
}

TEST(Map, SaveRefusesWhatItCannotStore) {
    struct Case {
        const char* what;
        void (*change)(CMap&);
    };
    // Most cases put a value just outside its field: 65536 is one above the 16-bit maximum, and a
    // script of 70000 characters exceeds a 16-bit length. Each change starts from a map that could
    // be saved, so it alone causes the refusal.
    const Case cases[] = {
        {"tile index", [](CMap& m) { m.layers[0].SetTile(0, 0, 65536); }},
        {"negative zone", [](CMap& m) { m.SetZoneDimensions(0, -5, 0, 10, 10); }},
        {"too many layers", [](CMap& m) { m.layers.resize(256, m.layers[1]); }},
        {"no layers", [](CMap& m) { m.layers.clear(); }},
        {"empty layer", [](CMap& m) { m.ResizeLayer(1, 0, 1); }},
        {"long script", [](CMap& m) { m.entry_script.assign(70000, 'x'); }},
        {"entity position", [](CMap& m) { m.entities[0]->x = 65536; }},
        {"embedded tileset", [](CMap& m) { m.tileset.GetTile(0).delay = -1; }},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.files["maps/a.rmp"] = FullMap("");
        CMap map;
        ASSERT_TRUE(LoadMap(map, fs).ok);
        c.change(map);
        // Keeps the messages out of the test log; their text is not compared.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(map.Save(fs, "maps/a.rmp")) << c.what;
        testing::internal::GetCapturedStdout();
        // Closing a file opened for writing replaces the stored bytes, here those of the very map
        // that was loaded. All checks must therefore come before Save opens the file.
        EXPECT_TRUE(fs.opened_for_writing.empty()) << c.what << ": nothing is written";
    }
}

TEST(Map, FailedWriteIsReported) {
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"] = FullMap("");
    CMap map;
    ASSERT_TRUE(LoadMap(map, fs).ok);
    // Saving this map gives the same bytes, so the size of the source is also the size of the
    // output. With a limit of size - 1 only the last byte fails, which Save notices only if it
    // checks its final write.
    const long size = static_cast<long>(fs.files["maps/a.rmp"].size());
    for (long limit : {0L, 300L, size - 1}) {
        // Each write lowers the limit, so it has to be set again for every round.
        fs.write_limit = limit;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(map.Save(fs, "maps/b.rmp")) << limit;
        testing::internal::GetCapturedStdout();
    }
}

TEST(Map, EditingOperations) {
    CMap map;
    CLayer layer;
    ASSERT_TRUE(layer.Resize(2, 2));
    layer.SetTile(0, 0, 1);
    layer.SetTile(1, 1, 3);
    ASSERT_TRUE(map.AppendLayer(layer));
    // The argument refers to an element of the list that is being extended. The list may move its
    // elements as it grows, so the layer must still be copied intact.
    ASSERT_TRUE(map.AppendLayer(map.layers[0]));

    // The layer holds the rows 1 0 and 0 3. At 3 x 1 only the first row stays and gains a zero; at
    // 1 x 3 only its first cell stays and two zero rows follow.
    ASSERT_TRUE(map.ResizeLayer(0, 3, 1));
    EXPECT_EQ(map.layers[0].GetTiles(), (std::vector<int>{1, 0, 0}));
    ASSERT_TRUE(map.ResizeLayer(0, 1, 3));
    EXPECT_EQ(map.layers[0].GetTiles(), (std::vector<int>{1, 0, 0}));
    // 65536 is too large for the 16-bit size in the file. The third call fails because only layers
    // 0 and 1 exist. None of the refused calls may alter the layer, as the height shows.
    EXPECT_FALSE(map.ResizeLayer(0, 65536, 1));
    EXPECT_FALSE(map.ResizeLayer(0, 4097, 4096)) << "more cells than 4096 x 4096";
    EXPECT_FALSE(map.ResizeLayer(2, 1, 1));
    EXPECT_EQ(map.layers[0].GetHeight(), 3);

    // Layer 1 was copied before the resizing and still has its 3, so the two layers share no
    // cells.
    ASSERT_TRUE(map.ReplaceTiles(1, 3, 7));
    EXPECT_EQ(map.layers[1].GetTiles(), (std::vector<int>{1, 0, 0, 7}));
    EXPECT_EQ(map.layers[0].GetTile(0, 0), 1);

    map.zones.resize(1);
    // Only x is reversed here, 9 before 3, so the axes must be ordered separately. The result is
    // (3, 2) to (9, 8).
    ASSERT_TRUE(map.SetZoneDimensions(0, 9, 2, 3, 8));
    const Zone& z = map.zones[0];
    EXPECT_EQ((std::vector<int>{z.x1, z.y1, z.x2, z.y2}), (std::vector<int>{3, 2, 9, 8}));
    EXPECT_FALSE(map.SetZoneDimensions(1, 0, 0, 0, 0));

    map.AddEntity(std::make_unique<TriggerEntity>());
    map.ClearEntities();
    EXPECT_TRUE(map.entities.empty());
    EXPECT_TRUE(map.SetEdgeScript(EDGE_SOUTH, "s"));
    EXPECT_EQ(map.GetEdgeScript(EDGE_SOUTH), "s");
    // Edges are numbered 0 to 3, so 4 is the first one refused.
    EXPECT_FALSE(map.SetEdgeScript(4, "x"));
}

}  // namespace
