// Files a map names (its tileset and its music playlist, and the playlist's
// entries) and maps a script saves stay inside the game folder: a symbolic
// link in the game folder that leads out is never followed. The real staged
// engine runs games/links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/audio/audio_test_support.h"
#include "tests/map-engine/map_file_builder.h"
#include "tests/support/engine_run.h"

namespace {

namespace fs = std::filesystem;
using namespace map_engine_test;

const char kEndErrorScreen[] = "1500 press KEY_ENTER\n2000 press KEY_ENTER\n3000 press KEY_ENTER\n20000 close\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TestMap OneLayerMap(const std::string& tileset_name, const std::string& music) {
    TestMap map;
    map.tileset_name = tileset_name;
    map.music = music;
    for (int i = 0; i < 2; ++i) map.tiles.push_back(PatternTile(i));
    map.layers.push_back(MakeLayer(4, 3, [](int x, int y) { return (x + y) % 2; }));
    return map;
}

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of games/links with its maps, sounds and a link "link" to a folder
// outside the game that holds a tileset, a playlist and a sound.
class MapLinksTest : public ::testing::Test {
protected:
    MapLinksTest() : engine_({"links"}), game_(engine_.path() + "/games/links"), outside_(engine_.path() + "/outside") {
        fs::create_directories(game_ / "maps");
        fs::create_directories(game_ / "sounds");
        fs::create_directories(outside_);
        const std::string tune = audio_test::Wav(audio_test::Tone(4410));
        WriteText(outside_ / "tune.wav", tune);
        WriteText(game_ / "sounds" / "tune.wav", tune);
        WriteText(outside_ / "list.m3u", "tune.wav\n");
        WriteText(game_ / "sounds" / "entry.m3u", "../link/tune.wav\n");
        WriteText(game_ / "sounds" / "plain.m3u", "tune.wav\n");
        FileBuilder tileset;
        EncodeTileset(tileset, OneLayerMap("", ""));
        WriteBytes((outside_ / "outside.rts").string(), tileset.bytes);
        fs::create_symlink(outside_, game_ / "link");

        WriteBytes((game_ / "maps/plain.rmp").string(), EncodeMap(OneLayerMap("", "")));
        WriteBytes((game_ / "maps/linked_tileset.rmp").string(), EncodeMap(OneLayerMap("../link/outside.rts", "")));
        WriteBytes((game_ / "maps/linked_playlist.rmp").string(), EncodeMap(OneLayerMap("", "../link/list.m3u")));
        WriteBytes((game_ / "maps/linked_entry.rmp").string(), EncodeMap(OneLayerMap("", "entry.m3u")));
        WriteBytes((game_ / "maps/plain_playlist.rmp").string(), EncodeMap(OneLayerMap("", "plain.m3u")));
        outside_before_ = Listing(outside_);
    }

    static void WriteText(const fs::path& path, const std::string& bytes) {
        WriteBytes(path.string(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // A run that ends on the error screen exits with 1, one that ends well with 0.
    std::vector<std::string> Run(const std::string& which, std::string* out, int exit_code = 0) {
        fs::remove_all(game_ / "logs");
        EngineRunResult result = engine_.Run({"-game", "links", "-parameters", which}, kEndErrorScreen);
        EXPECT_EQ(result.exit_code, exit_code) << result.out << result.err;
        EXPECT_EQ(Listing(outside_), outside_before_) << "nothing is written outside the game";
        *out = result.out;
        return engine_.LogEntries("links", "result.log");
    }

    EngineRun engine_;
    fs::path game_;
    fs::path outside_;
    std::vector<std::string> outside_before_;
};

TEST_F(MapLinksTest, MapSaveDoesNotWriteThroughALink) {
    std::string out;
    EXPECT_EQ(Run("save", &out), (std::vector<std::string>{"inside: true", "outside: false", "returned"})) << out;
    EXPECT_TRUE(fs::exists(game_ / "maps/copy.rmp"));
}

// A map whose tileset or playlist lies behind the link does not load; one
// whose playlist names a sound behind the link loads without music.
TEST_F(MapLinksTest, NamesInAMapDoNotReadThroughALink) {
    struct Case {
        const char* which;
        std::vector<std::string> log;
        const char* message;
    };
    const Case cases[] = {
        {"tileset", {}, "Could not load map 'linked_tileset.rmp'"},
        {"playlist", {}, "Could not load playlist '../link/list.m3u'"},
        {"playlist entry", {"entered, music type 0", "returned"}, ""},
        {"plain playlist", {"entered, music type 2", "returned"}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.which);
        std::string out;
        EXPECT_EQ(Run(test.which, &out, test.message[0] != '\0' ? 1 : 0), test.log) << out;
        EXPECT_TRUE(Contains(out, test.message)) << out;
    }
}

}  // namespace
