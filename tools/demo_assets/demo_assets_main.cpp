// demo_assets: draws the demo game's pictures and renders its music.
//     demo_assets <art folder> <game folder>
// The art folder receives the sheets the authoring tools convert (tiles.png
// for the Tiled tileset, hero.png, elder.png, mira.png, dog.png for
// talvek-spriteset); the game folder receives what the game loads as it is:
// images/droplet.png, windowstyles/millbrook.rws and sounds/*.wav.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/graphics/image_file.h"
#include "engine/storage/default_file_system.h"
#include "tools/demo_assets/demo_art.h"
#include "tools/demo_assets/music.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "demo_assets: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: demo_assets <art folder> <game folder>");
    const std::string art = argv[1], game = argv[2];
    std::error_code error;
    for (const std::string& folder : {art, game + "/images", game + "/windowstyles", game + "/sounds"}) {
        std::filesystem::create_directories(folder, error);
        if (error) return Fail("cannot make '" + folder + "'");
    }
    if (!WriteImageFile(DrawTileset(), art + "/tiles.png")) return Fail("cannot write the tileset sheet");
    const std::pair<Character, const char*> sheets[] = {
        {Character::kHero, "hero"}, {Character::kElder, "elder"}, {Character::kMira, "mira"}, {Character::kDog, "dog"}};
    for (const auto& [who, name] : sheets)
        if (!WriteImageFile(DrawCharacterSheet(who), art + "/" + name + ".png")) return Fail(std::string("cannot write ") + name);
    if (!WriteImageFile(DrawDroplet(), game + "/images/droplet.png")) return Fail("cannot write the droplet");
    CWindowStyle style;
    DrawDemoWindowStyle(&style);
    if (!style.Save(GetHostFileSystem(), game + "/windowstyles/millbrook.rws")) return Fail("cannot write the window style");
    if (!WriteDemoMusic(game + "/sounds")) return Fail("cannot write the music");
    return 0;
}
