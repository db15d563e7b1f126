// Map rendering in a game run by the real staged engine with its talvek_gl
// driver: the game draws each case with RenderMap and again by blitting the
// same tile and sprite images directly, and logs whether the two screens
// match pixel for pixel (games/render/scripts/main.js).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-engine/map_file_builder.h"
#include "tests/map-script/hero_spriteset.h"
#include "tests/support/engine_run.h"

namespace {

using namespace map_engine_test;

// Six pattern tiles, numbered 0 to 5, and no layer yet. The layer functions below either end in %
// 6 or return a constant below 6, so no cell can name a tile the map lacks.
TestMap WithTiles() {
    TestMap map;
    for (int i = 0; i < 6; ++i) map.tiles.push_back(PatternTile(i));
    return map;
}

// A spriteset of 16 x 16 frames whose first image has a colour of its own in
// every row, so a mirrored image differs from the plain one.
void WriteSpriteset(const std::string& path, uint8_t red) {
    CSpriteset sprites = HeroSpriteset(16, 16, SpriteBase{0, 0, 15, 15});
    // Green reaches 15 * 16 = 240 and blue falls to 255 - 15 * 8 = 135, so neither wraps in its 8
    // bits. Red is the same over the whole image and tells one spriteset from another. Image 1
    // stays opaque black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            sprites.GetImage(0).GetPixels()[y * 16 + x] =
                PixelRGBA{red, static_cast<uint8_t>(y * 16), static_cast<uint8_t>(255 - x * 8), 255};
    ASSERT_TRUE(sprites.Save(GetHostFileSystem(), path.c_str()));
}

void WriteMaps(const std::string& game) {
    std::filesystem::create_directories(game + "/maps");
    std::filesystem::create_directories(game + "/spritesets");
    auto write = [&](const std::string& name, const TestMap& map) { WriteBytes(game + "/maps/" + name, EncodeMap(map)); };

    // Neighbours differ by 1 across and by 2 down (modulo 6), so a drawing shifted by one tile
    // does not match. Cell (5, 3) holds (5 + 6) % 6 = 5.
    TestMap big = WithTiles();
    big.layers.push_back(MakeLayer(12, 10, [](int x, int y) { return (x + 2 * y) % 6; }));
    write("big.rmp", big);

    // Row 0 is 0, 1, 2 and row 1 is 3, 4, 5, so each tile is used exactly once.
    TestMap small = WithTiles();
    small.layers.push_back(MakeLayer(3, 2, [](int x, int y) { return (x + 3 * y) % 6; }));
    write("small.rmp", small);

    TestMap repeat = WithTiles();
    repeat.repeat = true;
    // Neighbouring columns differ by 3 inside the map, but column 6 gives 18 % 6 = 0 just like
    // column 0, so two equal columns meet where one copy joins the next.
    repeat.layers.push_back(MakeLayer(7, 5, [](int x, int y) { return (3 * x + y) % 6; }));
    write("repeat.rmp", repeat);

    // The copy is taken after big got its layer, so the plain 12 x 10 layer stays layer 0 and the
    // moving one becomes layer 1.
    TestMap parallax = big;
    TestLayer moving = MakeLayer(6, 4, [](int x, int y) { return (x + y) % 6; });
    moving.parallax = true;
    moving.parallax_x = 0.5f;
    moving.parallax_y = 2.0f;
    moving.scroll_x = 1.0f;
    parallax.layers.push_back(moving);
    write("parallax.rmp", parallax);

    // 0 -> 1 -> 2, where 2 is not animated.
    TestMap anim = WithTiles();
    anim.tiles[0].animated = true, anim.tiles[0].delay = 1, anim.tiles[0].next = 1;
    anim.tiles[1].animated = true, anim.tiles[1].delay = 0, anim.tiles[1].next = 2;
    // A checkerboard: tile 0 enters the chain above, while tile 3 has no animation set and has to
    // look the same after any number of updates.
    anim.layers.push_back(MakeLayer(5, 4, [](int x, int y) { return (x + y) % 2 == 0 ? 0 : 3; }));
    write("anim.rmp", anim);

    TestMap reflect = WithTiles();
    // Both loops go by reference, so the tiles change in place before they are encoded. At alpha
    // 128 a tile is half transparent and what is drawn beneath it shows through.
    for (TestTile& tile : reflect.tiles)
        for (PixelRGBA& p : tile.pixels) p.alpha = 128;
    reflect.layers.push_back(MakeLayer(5, 4, [](int x, int y) { return (x + y) % 6; }));
    reflect.layers[0].reflective = true;
    reflect.start_x = 40;
    reflect.start_y = 32;
    reflect.persons.push_back(TestPerson{40, 40, 0, "hero", "hero.rss", {}});
    write("reflect.rmp", reflect);
    WriteSpriteset(game + "/spritesets/hero.rss", 250);

    TestMap persons = WithTiles();
    persons.layers.push_back(MakeLayer(5, 4, [](int, int) { return 1; }));
    // a and b share y = 30, and c, last in the list, has the smallest y, so list order and order
    // by y differ. The 16-pixel sprites stand at most 4 pixels apart on either axis and overlap,
    // which makes a wrong order visible.
    persons.persons.push_back(TestPerson{30, 30, 0, "a", "a.rss", {}});
    persons.persons.push_back(TestPerson{34, 30, 0, "b", "b.rss", {}});
    persons.persons.push_back(TestPerson{32, 26, 0, "c", "c.rss", {}});
    write("persons.rmp", persons);
    WriteSpriteset(game + "/spritesets/a.rss", 40);
    WriteSpriteset(game + "/spritesets/b.rss", 120);
    WriteSpriteset(game + "/spritesets/c.rss", 200);
}

TEST(MapRenderingTest, FramesMatchTheTilesAndSpritesBlittedDirectly) {
    EngineRun engine({"render"});
    WriteMaps(engine.path() + "/games/render");
    EngineRunResult result = engine.Run({"-game", "render"}, "30000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    const std::vector<std::string> labels = {
        "camera 0,0", "camera 100,80", "camera 1000,1000", "camera -50,-30", "camera 25,70", "camera 170,10",
        "mask alpha 0", "mask tint", "color mask now", "color mask white", "fade step 1", "fade step 2",
        "fade step 3", "fade step 4", "fade step 5", "scale x 2 at 0,0", "scale x 2 at 150,0",
        "small map, camera 0,0", "small map, camera 500,300", "small map, camera -70,20",
        "repeat, camera 3,5", "repeat, camera 200,-100", "repeat, camera -1000,77", "repeat, camera 111,79",
        "parallax, camera 100,60 after 0 frames", "parallax, camera 100,60 after 5 frames",
        "parallax, camera 60,40 after 9 frames",
        "animation after 0 updates, stored 0", "animation after 1 updates, stored 0",
        "animation after 2 updates, stored 0", "animation after 3 updates, stored 0",
        "animation after 4 updates, stored 0", "animation after 5 updates, stored 0",
        "reflection", "reflection off", "persons by depth, layer hidden by its mask",
    };
    std::vector<std::string> expected;
    for (const std::string& label : labels) expected.push_back(label + ": ok");
    expected.push_back("done");
    // The log is compared as a whole: a case that is missing, extra, out of order or not ok fails,
    // and the closing "done" shows that the script got past its last case.
    EXPECT_EQ(engine.LogEntries("render", "result.log"), expected);
}

}  // namespace
