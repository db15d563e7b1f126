// Animations in games run by the real staged engine with its talvek_gl
// driver: the files are written into the game's animations folder first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/animation/flic_builder.h"
#include "tests/animation/mng_builder.h"
#include "tests/support/engine_run.h"

namespace {

// Creates the missing parent folders first, since an output stream does not make them. The stream
// is a temporary, so the file is flushed and closed when its statement ends, before the engine is
// started.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// colors.flc and two.mng as main.js describes them.
void WriteAnimations(const EngineRun& engine) {
    using namespace flic_test;
    const std::string folder = engine.path() + "/games/animation/animations/";
    FlicHeader header;
    header.speed = 5;
    // Skip 1 leaves index 0 unset: index 1 becomes red and index 2 green.
    const Bytes palette = ColorChunk(kColor256, {{1, {{255, 0, 0}, {0, 255, 0}}}});
    // Indices 1, 2 show red, green; the second frame swaps them. The third states a size of 4,
    // less than its own 16-byte header, so reading it fails and the second picture must stay.
    WriteBytes(folder + "colors.flc",
               FlicFile(header, {Frame({palette, Chunk(kLiteral, {1, 2})}), LiteralFrame({2, 1}), Frame({}, 4)}));
    using namespace mng_test;
    const PixelRGBA red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    // Both builders' Chunk functions are visible here; the string type selects the MNG one. Each
    // image needs 3 × 2 = 6 pixels.
    WriteBytes(folder + "two.mng", Concat({kMngSignature, Mhdr(3, 2, 100, 2, 2), PngImage(3, 2, {6, red}),
                                           PngImage(3, 2, {6, blue}), Chunk("MEND", {})}));
}

TEST(AnimationGameTest, FlicAndMngFramesReachTheScreen) {
    EngineRun engine({"animation"});
    WriteAnimations(engine);
    EngineRunResult result = engine.Run({"-game", "animation"}, "20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("Script error"), std::string::npos) << result.out;
    // The zoomed line holds eight colours because 2x1 doubled both ways is 4x2: green, green, red,
    // red, then the same row again.
    const std::vector<std::string> expected = {
        "flic: 2x1 frames 3 delay 5 ticks 0 playtime 0 done false",
        "first: 255,0,0 0,255,0",
        "read: true",
        "second: 0,255,0 255,0,0 zoomed: 0,255,0 0,255,0 255,0,0 255,0,0 0,255,0 0,255,0 255,0,0 255,0,0",
        "broken: false done false",
        "kept: 0,255,0 255,0,0",
        "mng: 3x2 frames 2 done false",
        "red: 255,0,0",
        "blue: 0,0,255",
    };
    // Compares the whole log, so a missing, additional or reordered line fails too.
    EXPECT_EQ(engine.LogEntries("animation", "result.log"), expected);
}

TEST(AnimationGameTest, LoadFailuresAndBadArgumentsReachTheErrorScreen) {
    const struct {
        const char* parameters;
        const char* message;
    } cases[] = {
        {"missing", "Could not load animation 'missing.flc'"},
        {"bad path", "Invalid path: '/etc/colors.flc'"},
        {"bad factor", "vqAnimationDrawZoomedFrame - Argument 2, invalid double...\n\"big\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        // A new engine and fresh files for each case, so colors.flc is present even when the
        // script asks for something that fails.
        EngineRun engine({"animation"});
        WriteAnimations(engine);
        EngineRunResult result = engine.Run({"-game", "animation", "-parameters", c.parameters}, kSafetyInput);
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
}

}  // namespace
