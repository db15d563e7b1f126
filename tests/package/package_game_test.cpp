// The real staged engine runs a tiny game straight from a package archive:
// its scripts and data come out of the archive, a plain file beside the
// package overrides an entry, and what the game writes lands in
// packages/<archive file name>.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/package/package_builder.h"
#include "tests/support/engine_process.h"

namespace fs = std::filesystem;

namespace {

// Runs the staged engine as a separate process on archives built in memory, then judges it by exit
// code, output and the files left in its folder. The first test plays a working package whose
// script, held in this constant, reports what it reads through a log; the second feeds in three
// unusable files. The log.write calls follow the order of the expected list, so the two must
// change together.
const char kMainScript[] = R"(RequireScript("helper.js");
RequireScript("../lib/tools.js");

function readRaw(name) {
    var file = OpenRawFile(name);
    var text = CreateStringFromByteArray(file.read(file.getSize()));
    file.close();
    return text;
}

function game() {
    var log = OpenLog("result.log");
    log.write("helper: " + helperValue() + ", " + toolValue());
    log.write("raw: " + readRaw("data.txt"));
    log.write("override: " + readRaw("override.txt"));
    var save = OpenFile("progress.sav");
    log.write("saved before: " + save.read("level", 0));
    save.write("level", 3);
    save.close();
    log.write("saved after: " + OpenFile("progress.sav").read("level", 0));
    Exit();
}
)";

TEST(PackageGameTest, EngineRunsAGameFromAPackage) {
    EngineDirectory engine;
    PackageBuilder builder;
    // The helper is stored under a backslash name but requested as a neighbour of main.js. The
    // 6,003 bytes of data.txt end in a marker, so a read that stops early fails the comparison.
    builder.Add("game.gdf", "name=Packaged\nscript=main.js\nscreen_width=64\nscreen_height=48\n")
        .Add("scripts/main.js", kMainScript)
        .Add("scripts\\helper.js", "function helperValue() { return 'from the archive'; }\n")
        .Add("lib/tools.js", "function toolValue() { return 'one step up'; }\n")
        .Add("other/data.txt", std::string(6000, 'a') + "end")
        .Add("other/override.txt", "archived copy")
        .Add("save/progress.sav", "level=1\n");
    builder.WriteTo(engine.PathOf("Game.GPK"));
    fs::create_directories(engine.PathOf("packages/Game.GPK/other"));
    // Shares its relative path with the archive's other/override.txt, so the two texts tell which
    // copy was read.
    engine.WriteFile("packages/Game.GPK/other/override.txt", "plain copy");

    ProcessResult run = engine.Run({"-package", "Game.GPK"});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("Script error"), std::string::npos) << run.out;
    const std::vector<std::string> expected = {
        "helper: from the archive, one step up", "raw: " + std::string(6000, 'a') + "end", "override: plain copy",
        "saved before: 1",          "saved after: 3",
    };
    // The 1 can come only from the archived save, because the script's default is 0; the 3 is read
    // back after closing and reopening.
    EXPECT_EQ(LogEntriesOf(engine.ReadFile("packages/Game.GPK/logs/result.log")), expected);
    EXPECT_NE(engine.ReadFile("packages/Game.GPK/save/progress.sav").find("level=3"), std::string::npos);
    // The archive itself is never written.
    EXPECT_EQ(engine.ReadFile("Game.GPK"), builder.Build());
}

TEST(PackageGameTest, DamagedPackagesEndTheProgram) {
    EngineDirectory engine;
    PackageBuilder wrong_version;
    wrong_version.version = 2;
    wrong_version.Add("game.gdf", "name=x\n");
    PackageBuilder truncated;
    truncated.Add("game.gdf", "name=x\n");
    // Build() runs here with truncate_to still unset, which gives the full length; the later
    // Build() in the table then stops 4 bytes short.
    truncated.truncate_to = truncated.Build().size() - 4;
    const std::pair<const char*, std::string> cases[] = {
        {"version.gpk", wrong_version.Build()},
        {"truncated.gpk", truncated.Build()},
        {"text.gpk", "not an archive"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        engine.WriteFile(name, bytes);
        ProcessResult run = engine.Run({name});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_NE(run.err.find(std::string("Could not open package '") + name + "'"), std::string::npos) << run.err;
    }
}

}  // namespace
