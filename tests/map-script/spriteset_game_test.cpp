// Spritesets in a game run by the real staged engine with its talvek_gl
// driver: the driver images of a resource, pixels read back from them by
// clone, saving, and the messages a game author sees.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/map/spriteset.h"
#include "engine/storage/default_file_system.h"
#include "tests/map-script/hero_spriteset.h"
#include "tests/support/engine_run.h"

namespace {

// spritesets/hero.rss of the game: 2 x 3 frames, two images with distinct
// pixels, directions "north" (0/8, 1/4) and "south" (1/2), base (1, 0, 1, 2).
void WriteHero(const std::string& game_folder) {
    CSpriteset hero = HeroSpriteset(2, 3, SpriteBase{1, 0, 1, 2});
    // Each pixel has its own colour: pixel 5 of image 0 is (5, 195, 7, 255) and pixel 0 of image 1
    // is (40, 200, 7, 254). The alpha differs between the images as well, so an exchange of images
    // or a lost alpha value shows.
    for (int i = 0; i < 2; ++i) {
        for (int p = 0; p < 6; ++p) {
            hero.GetImage(i).GetPixels()[p] = PixelRGBA{static_cast<uint8_t>(40 * i + p), static_cast<uint8_t>(200 - p),
                                                        7, static_cast<uint8_t>(255 - i)};
        }
    }
    std::filesystem::create_directories(game_folder + "/spritesets");
    ASSERT_TRUE(hero.Save(GetHostFileSystem(), (game_folder + "/spritesets/hero.rss").c_str()));
}

TEST(SpritesetGameTest, ObjectsShareResourcesAndClonesReadTheDriverImages) {
    EngineRun engine({"spritesets"});
    const std::string game = engine.path() + "/games/spritesets";
    WriteHero(game);
    EngineRunResult result = engine.Run({"-game", "spritesets"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    // The two loaded objects must describe the same file. The clone differs from them in its empty
    // file name, in the first frame's index, now 1, and in the name of its second direction, so it
    // was made from the changed snapshot and not from the file.
    const std::vector<std::string> expected = {
        "created: [] 1 images of 16x16, base 0,0,16,16, unnamed:0/8",
        "loaded: [spritesets/hero.rss] 2 images of 2x3, base 1,0,1,2, north:0/8,1/4 south:1/2",
        "second object: [spritesets/hero.rss] 2 images of 2x3, base 1,0,1,2, north:0/8,1/4 south:1/2",
        "clone: [] 2 images of 2x3, base 1,0,1,2, north:1/8,1/4 down:1/2, own images true",
        "saved: true true false",
    };
    EXPECT_EQ(engine.LogEntries("spritesets", "result.log"), expected);

    // The game has ended by now, so these checks read the files it saved. hero.rss is the one
    // WriteHero made and gives the pixels to compare with.
    CSpriteset hero, clone, made;
    ASSERT_TRUE(hero.Load(GetHostFileSystem(), (game + "/spritesets/hero.rss").c_str()));
    ASSERT_TRUE(clone.Load(GetHostFileSystem(), (game + "/spritesets/clone.rss").c_str()));
    // An assertion, because the lines below read image 1 and must not run on a shorter list.
    ASSERT_EQ(clone.GetNumImages(), 2);
    EXPECT_EQ(clone.GetImage(0), hero.GetImage(1)) << "image 0 was replaced by image 1 before the clone";
    EXPECT_EQ(clone.GetImage(1), hero.GetImage(1));
    EXPECT_EQ(clone.GetDirectionName(1), "down");
    ASSERT_TRUE(made.Load(GetHostFileSystem(), (game + "/spritesets/made.rss").c_str()));
    // (15, 15) is the last pixel of a 16 x 16 image; a created image is opaque black up to its
    // end.
    EXPECT_EQ(made.GetImage(0).GetPixel(15, 15), (PixelRGBA{0, 0, 0, 255}));
}

// Presses Enter from 1.5 s on (the error screen ignores keys in its first
// second), then closes the window.
std::string KeysThenClose(int close_ms) {
    std::string feed;
    // The last press comes before the close: for 20000 the presses run from 1500 to 19500 in steps
    // of 500. For 1500 or less the feed holds the close alone.
    for (int t = 1500; t < close_ms; t += 500) feed += std::to_string(t) + " press KEY_ENTER\n";
    return feed + std::to_string(close_ms) + " close\n";
}

TEST(SpritesetGameTest, ErrorsReachTheErrorScreenWithTheirLine) {
    const struct {
        const char* parameters;
        const char* shown;
    } cases[] = {
        {"zero width",
         "Script error in 'scripts/main.js', line: 17\n\n"
         "Frame width and height must be greater than 1 (w=0, h=16)\n"},
        {"bad index",
         "Script error in 'scripts/main.js', line: 21\n\n"
         "spriteset.directions[0].frames[0].index is an invalid image index of 1\n"},
    };
    for (const auto& test : cases) {
        EngineRun engine({"spritesets"});
        EngineRunResult result =
            engine.Run({"-game", "spritesets", "-parameters", test.parameters}, KeysThenClose(20000));
        EXPECT_EQ(result.exit_code, 1) << result.out << result.err;  // the game ended with an error
        EXPECT_NE(result.out.find(test.shown), std::string::npos) << result.out;
        EXPECT_TRUE(engine.LogEntries("spritesets", "result.log").empty()) << "the game went on after the error";
    }
}

}  // namespace
