// Save files, raw files, byte arrays, compression, folders, logs and input as
// games see them: the real engine runs the games of games/ unattended, one
// case per run (the parameters text names it), with input fed through the
// window. Each case states the log the game writes, the error it ends on,
// and the files it leaves behind.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/engine_run.h"

namespace {

struct GameFile {
    std::string path;  // under the game folder
    std::string content;
};

// One run of the engine and everything expected of it. The name is used twice, as the text given
// to -parameters and as the name of the test, so it must be unique and consist of letters, digits
// and underscores.
struct GameCase {
    const char* name;
    const char* game;
    std::string feed;
    // This is compared in every case, so an empty list means that the run must leave no entries,
    // not that the log goes unchecked.
    std::vector<std::string> log;  // every entry of logs/result.log
    // Being empty or not selects the branch of the test: no script error at all, or this message
    // as the last one.
    std::string error;             // the message the run ends on, or ""
    // Only the files listed here are compared; others that the game leaves behind go unnoticed.
    std::vector<GameFile> files;
};

// GoogleTest finds this function by its name and parameter type, and prints the case's name
// instead of the raw bytes of the struct. It has to stay in the namespace of GameCase to be found.
void PrintTo(const GameCase& test, std::ostream* out) { *out << test.name; }

// Enter presses end the error screen (which ignores keys for a second).
const char kEndErrorScreen[] = "1500 press KEY_ENTER\n2000 press KEY_ENTER\n3000 press KEY_ENTER\n20000 close\n";
// Closes the window of a game that has not ended by itself, so that a hanging case cannot block
// the test run for good.
const char kBackstop[] = "20000 close\n";

// A missing file reads as an empty string. The file contents expected in the cases are all
// non-empty, so a file that was never written still fails its comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Builds a case for the data_objects game that must end without a script error. It feeds nothing
// but the backstop, as these games need no input.
GameCase Ok(const char* name, std::vector<std::string> log, std::vector<GameFile> files = {}) {
    return {name, "data_objects", kBackstop, std::move(log), "", std::move(files)};
}

// Builds a case that must end on a script error. It needs the Enter presses to leave the error
// screen, and its empty log means that the game must not have logged anything before the error.
GameCase Error(const char* name, std::string error) {
    return {name, "data_objects", kEndErrorScreen, {}, std::move(error), {}};
}

// The backstop is appended directly to the feed, so a feed that is not empty must end with a line
// break or the two lines would run together. An empty feed leaves the backstop alone.
GameCase Input(const char* name, std::string feed, std::vector<std::string> log) {
    return {name, "input", feed + kBackstop, std::move(log), "", {}};
}

GameCase InputError(const char* name, std::string error) {
    return {name, "input", kEndErrorScreen, {}, std::move(error), {}};
}

std::vector<GameCase> DataCases() {
    return {
        Ok("save_missing", {"read: 5 number", "listed before close: true"}, {{"save/new.sav", "x=5\n\n"}}),
        Ok("save_kinds",
           {"double: 2.25", "integer: 2", "string: 2.25 string", "boolean: true true", "read back: 7 2.5 false hero",
            "keys: count,flag,half,name,on,speed,whole", "out of range key: []", "remove: true 6 flag"},
           {{"save/speed.sav", "flag=1\nhalf=2.5\nname=hero\non=0\nspeed=2.25\nwhole=5\n\n"}}),
        Ok("save_shared", {"shared: 1", "after one close: 1"}, {{"save/shared.sav", "k=1\n\n"}}),
        Error("save_get_key_negative", "Index must be greater than zero... -1"),
        Error("save_after_close", "vqFileGetNumKeys called on invalid object"),
        Error("save_invalid_path", "Invalid path: '../../x.sav'"),

        Ok("byte_arrays",
           {"hash: 900150983cd24fb0d6963f7d28e17f72", "hash of nothing: d41d8cd98f00b204e9800998ecf8427e",
            "slice(1, 3): [bc] slice(0, -1): [abc] slice(2): [cd] slice(3, 3): []", "stored: 44,255,65 length 3",
            "length stays: 3 named: kept bytes: 44,255,65", "concat: [abcabcd] 7", "zero bytes: 1 2",
            "high bytes: 255,128", "negative size: null", "in: true false"}),
        Ok("byte_array_compression",
           {"round trip: [hello hello hello hello hello hello] smaller: true",
            "default maximum: [hello hello hello hello hello hello] null",
            "levels: [hello hello hello hello hello hello] [hello hello hello hello hello hello]",
            "deflate below bound: null", "inflate beyond maximum: null", "inflate within maximum: 5000",
            "corrupt: null"}),
        Error("byte_array_slice_start", "Invalid start position in bytearray.slice call\n4"),
        Error("byte_array_slice_end", "Invalid end position in bytearray.slice call\n5"),
        Error("byte_array_slice_size", "Invalid size generated in bytearray.slice call\n-2"),
        Error("byte_array_read_beyond", "Byte array access out of bounds (4)"),
        Error("byte_array_write_negative", "Byte array access out of bounds (-1)"),
        Error("byte_array_concat_other", "Invalid byte_array object"),

        Ok("raw_files",
           {"written: size 10 at 10", "read: [456] at 7 rest [789] end [] negative null", "shipped: [shipped bytes]",
            "hash: 781e5e245d69b566979b86e28d23f2c7 781e5e245d69b566979b86e28d23f2c7"},
           {{"other/plain.txt", "0123456789"}}),
        Error("raw_file_not_writeable", "rawfile is not writeable!"),
        Error("raw_file_closed", "rawfile is closed!"),
        Error("raw_file_missing", "Could not open raw file 'missing.txt'"),
        Error("hash_missing", "HashFromFile could not open 'missing.txt'"),

        Ok("file_compression", {"deflate: 0", "inflate: 0", "same: true smaller: true", "not zlib: true"}),
        Error("deflate_missing", "Source file not found: 'other/missing.txt'"),
        Error("inflate_one_argument", "InflateFile called with less than 2 parameters"),
        Error("deflate_onto_itself", "Cannot copy file onto itself: 'shipped.txt'"),

        Ok("folders",
           {"create: true again: false", "listed: logs,made,other,save,scripts",
            "rename: true logs,other,renamed,save,scripts", "remove: true again: false",
            "files: doomed.txt,shipped.txt", "remove file: true shipped.txt", "saves: speed.sav"}),
        Error("folder_strict", "Invalid path: '../outside'"),
        Error("rename_second_invalid", "Invalid path: '/elsewhere'"),

        Input("key_queue", "300 down KEY_A\n+30 down KEY_A\n+30 down KEY_A\n+30 down KEY_A\n+30 up KEY_A\n+30 press Pause\n",
              {"keys: 29 29 29 29 0 left: false"}),
        Input("key_states", "300 down KEY_B\n+600 up KEY_B\n+0 down KEY_C\n+0 up KEY_C\n",
              {"before: false false", "held: true true", "released: false false false false",
               "toggle of a letter: false"}),
        Input("wheel", "300 wheel 120\n+10 wheel -240\n+10 wheel 120\n+10 press KEY_D\n", {"wheel: 3 3 4 3 then 0"}),
        // Fed positions are window pixels: the shipped Scale=1 shows screen
        // pixel (10, 20) at window pixels (20, 40) and (21, 41).
        Input("mouse", "300 mouse 21 41\n+10 button down 2\n+10 press KEY_E\n",
              {"mouse: 10 20 right 1 number left 0", "moved: 30 40"}),
        // At time 0 the motion is handled before the game has set its
        // screen, when no screen pixel lies under it yet; it is read later.
        Input("mouse_before_screen", "0 mouse 21 41\n+10 button down 2\n+310 press KEY_E\n",
              {"mouse: 10 20 right 1 number left 0", "moved: 30 40"}),
        Input("key_strings", "", {"strings: [%][5][5][][Q][q][\"][|][]"}),
        Input("player_keys", "",
              {"player 1: defaults", "player 2: defaults", "player 3: defaults", "player 4: defaults"}),
        Input("joysticks", "", {"joysticks: number axes 0 buttons 0 axis 0 0 button false false false"}),
        InputError("player_key_invalid_key", "GetPlayerKey() failed: Invalid key"),
        InputError("player_key_invalid_player", "GetPlayerKey() failed: Invalid player"),
        InputError("mouse_button_invalid", "Invalid mouse button"),
        InputError("key_string_one_argument", "GetKeyString called with less than 2 parameters"),
    };
}

class DataGamesTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(DataGamesTest, RunsAsExpected) {
    const GameCase& test = GetParam();
    EngineRun engine({test.game});
    EngineRunResult result = engine.Run({"-game", test.game, "-parameters", test.name}, test.feed);
    // A game that ends with an error ends the engine with exit status 1.
    EXPECT_EQ(result.exit_code, test.error.empty() ? 0 : 1) << result.out << result.err;
    EXPECT_EQ(engine.LogEntries(test.game, "result.log"), test.log) << result.out;
    if (test.error.empty()) {
        EXPECT_EQ(result.out.find("Script error in '"), std::string::npos) << result.out;
    } else {
        // The last error reported is the one the game shows: its heading
        // names the line, the message follows.
        size_t last = result.out.rfind("Script error in '");
        ASSERT_NE(last, std::string::npos) << result.out;
        std::string shown = result.out.substr(last);
        EXPECT_NE(shown.find("', line: "), std::string::npos) << result.out;
        EXPECT_NE(shown.find("\n\n" + test.error + "\n"), std::string::npos) << result.out;
    }
    for (const GameFile& file : test.files)
        EXPECT_EQ(ReadFile(engine.path() + "/games/" + test.game + "/" + file.path), file.content) << file.path;
}

// The generator names each test after its case instead of its index, so a single case can be
// picked with a filter and stays the same when others are added before it.
INSTANTIATE_TEST_SUITE_P(Games, DataGamesTest, ::testing::ValuesIn(DataCases()),
                         [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

// The player keys come from engine.ini; a name that is no key gives no key.
TEST(PlayerKeysTest, ComeFromEngineIni) {
    EngineRun engine({"input"});
    // The temporary stream is closed at the end of the statement, so the settings are on disk
    // before the engine starts.
    std::ofstream(engine.path() + "/engine.ini")
        << "[Video]\nDriver=talvek_gl.so\n\n[Player2]\nKeyUp=KEY_Q\nKeyDown=KEY_NOPE\n";
    EngineRunResult result = engine.Run({"-game", "input", "-parameters", "player_two"}, kBackstop);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    // KEY_A has the number 29 in the key_queue case, and Q comes 16 letters later, which gives 45
    // for KeyUp. The unknown name KEY_NOPE gives -1. The third value is expected although the file
    // sets only two keys.
    EXPECT_EQ(engine.LogEntries("input", "result.log"), std::vector<std::string>{"player 2: 45 -1 29"}) << result.out;
}

// Three nested blocks indent the innermost line by six blanks, each line is
// on the disk as soon as it is written, and a second run appends a new
// section after the first one's closing line.
TEST(LogFileTest, NestedBlocksAndAppendingRuns) {
    // Created outside the loop so that both runs work in the same directory; otherwise the second
    // would have no log to append to.
    EngineRun engine({"log_blocks"});
    for (int run = 0; run < 2; ++run) {
        EngineRunResult result = engine.Run({"-game", "log_blocks"}, kBackstop);
        ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    }
    // The ten entries of one run. Each open block adds two blanks, so the text inside the third is
    // indented by six, while a block's "+" and "-" lines stand at the depth of the block around
    // it.
    const std::vector<std::string> section = {
        "start", "+outer", "  +middle", "    +inner", "      deep", "      on disk: true",
        "    -inner", "  -middle", "-outer", "end",
    };
    std::vector<std::string> both = section;
    // The second copy comes from section and not from both itself, because inserting into a vector
    // may invalidate iterators into it.
    both.insert(both.end(), section.begin(), section.end());
    EXPECT_EQ(engine.LogEntries("log_blocks", "blocks.log"), both);

    // Every line carries the C library's time stamp: "Wed Jun  9 21:49:08 1993".
    const std::string stamp = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}";
    // The patterns are applied with regex_match, so each must cover a whole line. The day may
    // start with a blank, as in "Jun  9", which is why the stamp allows a blank or 1 to 3 before
    // the last digit.
    const std::regex opened("Log opened: " + stamp), closed("Log closed: " + stamp), entry(stamp + " -- .*");
    std::istringstream lines(ReadFile(engine.path() + "/games/log_blocks/logs/blocks.log"));
    // Each line is reduced to its kind, because the stamps change from run to run. A line that
    // fits no pattern is kept with its text, so the failure message shows it.
    std::vector<std::string> shape;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, opened)) shape.push_back("opened");
        else if (std::regex_match(line, closed)) shape.push_back("closed");
        else if (std::regex_match(line, entry)) shape.push_back("entry");
        else shape.push_back("unexpected: " + line);
    }
    std::vector<std::string> one_run = {"opened"};
    // One run gives an opening line, ten entries and a closing line, 12 in all, so the file must
    // hold exactly 24 lines.
    one_run.insert(one_run.end(), section.size(), "entry");
    one_run.push_back("closed");
    std::vector<std::string> two_runs = one_run;
    two_runs.insert(two_runs.end(), one_run.begin(), one_run.end());
    EXPECT_EQ(shape, two_runs);
}

}  // namespace
