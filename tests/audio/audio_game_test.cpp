// Games run by the staged engine with each audio preference of engine.ini,
// on a machine with no sound card (OpenAL Soft is told to find no device)
// or with OpenAL Soft's own silent output.

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/audio/audio_test_support.h"
#include "tests/support/engine_run.h"

namespace {

// For runs that should end by themselves: the late close only matters when the game hangs.
const char kBackstop[] = "20000 close\n";
// Enter is pressed three times, so a press that comes before the error screen is up is followed by
// another.
const char kEndErrorScreen[] = "1500 press KEY_ENTER\n2000 press KEY_ENTER\n3000 press KEY_ENTER\n20000 close\n";
// Quotes the driver name that Run writes into engine.ini, so the two have to change together.
const char kFallback[] = "Audio: no output device 'directsound', playing into the null device";

// What the game logs for the "plays" case. Streamed and whole sounds must report the same, and
// both tests that use this list expect it whatever output is behind them.
const std::vector<std::string> kPlays = {
    "saved: true steps 8003",
    "streamed: length 8003 moving true ended true not early true",
    "whole: length 8003 moving true ended true not early true",
    "effect: 255",
};

class AudioGameTest : public ::testing::Test {
protected:
    // Runs the game's case with engine.ini's Audio settings; no_card hides
    // every output device from OpenAL Soft.
    EngineRunResult Run(const std::string& which, int preference, bool no_card, const char* feed = kBackstop) {
        // Written anew for each run, so one test can go through several preferences with the same
        // staged engine.
        engine_.directory().WriteFile("engine.ini", "[Video]\nDriver=talvek_gl.so\n\n[Audio]\nPreference=" +
                                                        std::to_string(preference) + "\nDriver=directsound\n");
        return engine_.Run({"-game", "audio", "-parameters", which}, feed,
                           {{"ALSOFT_DRIVERS", no_card ? "none" : "null"}});
    }
    std::vector<std::string> Log() const { return engine_.LogEntries("audio", "result.log"); }

    EngineRun engine_{{"audio"}};
};

TEST_F(AudioGameTest, PreferenceTwoPlaysSilently) {
    EngineRunResult result = Run("plays", 2, false);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(Log(), kPlays) << result.out;
    // Without this check a run that had quietly fallen back to the null device would pass as well,
    // since its log is the same.
    EXPECT_EQ(result.err.find(kFallback), std::string::npos);
}

TEST_F(AudioGameTest, PreferenceZeroWithoutASoundCardFallsBackToTheNullDevice) {
    EngineRunResult result = Run("plays", 0, true);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.err.find(kFallback), std::string::npos) << result.err;
    EXPECT_EQ(Log(), kPlays) << result.out;
}

TEST_F(AudioGameTest, PreferenceOneWithoutASoundCardDoesNotStart) {
    // Preferences 1 and 3 both insist on a real device, so neither falls back as 0 does.
    for (int preference : {1, 3}) {
        EngineRunResult result = Run("plays", preference, true);
        EXPECT_EQ(result.exit_code, 1) << preference;
        EXPECT_NE(result.err.find("Error: Could not initialize audio subsystem"), std::string::npos) << result.err;
    }
}

TEST_F(AudioGameTest, MidiNeedsTheSynthesizer) {
    // The tune has to be in the game's sounds folder before the engine starts. It is built here,
    // so the game's case depends on TinyMidi's length.
    audio_test::WriteFile(engine_.path() + "/games/audio/sounds/tune.mid", audio_test::TinyMidi());
    // With preference 2 there is no synthesizer even where a soundfont is installed, so this half
    // runs before the skip below.
    EngineRunResult silent = Run("midi", 2, false, kEndErrorScreen);
    EXPECT_NE(silent.out.find("\n\nCould not load sound 'tune.mid'\n"), std::string::npos) << silent.out;
    if (access("/usr/share/sounds/sf2/TimGM6mb.sf2", R_OK) != 0) GTEST_SKIP() << "no soundfont installed";
    // Preference 0 without a card ends in the null device, which does have a synthesizer. The 96
    // in the log is the tune's length in ticks.
    EngineRunResult played = Run("midi", 0, true);
    EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
    EXPECT_EQ(Log(), std::vector<std::string>{"midi: true 96"}) << played.out;
}

}  // namespace
