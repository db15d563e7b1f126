// Pads plugged in, pressed and pulled out during a game run by the real
// staged engine, through the input feed's virtual pads (games/pads logs what
// the script sees).
#include <gtest/gtest.h>

#include "tests/support/engine_run.h"
#include "tests/support/test_pad.h"

namespace {

std::vector<std::string> RunPads(const std::string& feed, const std::string& layout) {
    EngineRun engine({"pads"});
    const std::string mapping = TestPadMapping();
    EXPECT_FALSE(mapping.empty());
    engine.directory().WriteFile("system/gamecontrollerdb.txt", mapping);
    if (!layout.empty()) {
        std::string ini = engine.directory().ReadFile("engine.ini");
        engine.directory().WriteFile("engine.ini", ini + "\n[Joystick]\nLayout=" + layout + "\n");
    }
    EngineRunResult result = engine.Run({"-game", "pads"}, feed + "+300 press KEY_ESCAPE\n20000 close\n");
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.err.find("TALVEK_INPUT"), std::string::npos) << result.err;
    return engine.LogEntries("pads", "result.log");
}

// The mapped pad's buttons and stick in the standard order; pulled out it
// reads released, back again it takes its old place; an unmapped pad comes
// after it with its own numbering.
TEST(InputGameTest, PadsPluggedInAndOutDuringAGame) {
    const std::vector<std::string> log = RunPads(
        "300 attach-pad Talvek Test Pad\n+200 pad-button 0 3 down\n+200 pad-button 0 3 up\n"
        "+200 pad-axis 0 1 -32768\n+200 pad-button 0 13 down\n+200 detach-pad 0\n"
        "+300 attach-pad Talvek Test Pad\n+200 pad-button 0 0 down\n+200 attach-pad Other Pad\n"
        "+200 pad-button 1 0 down\n",
        "");
    EXPECT_EQ(log, (std::vector<std::string>{"count 0", "count 1", "down 0:0", "up 0:0", "axis 0:0 -1", "down 0:12",
                                             "up 0:12", "axis 0:0 0", "down 0:3", "count 2", "down 1:0"}));
}

TEST(InputGameTest, TheRawLayoutKeepsTheDevicesNumbering) {
    const std::vector<std::string> log =
        RunPads("300 attach-pad Talvek Test Pad\n+300 pad-button 0 3 down\n+200 pad-axis 0 1 -32768\n", "raw");
    EXPECT_EQ(log, (std::vector<std::string>{"count 0", "count 1", "down 0:3", "axis 0:1 -1"}));
}

}  // namespace
