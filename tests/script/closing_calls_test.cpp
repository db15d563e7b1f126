// The script objects of the program when an argument's conversion runs
// script that closes the object being called, or collects garbage while the
// object is reachable only through the call: the call reports the object's
// message (or works on an object still alive), never on freed memory.

#include <gtest/gtest.h>

#include "engine/script/script_host.h"
#include "temp_game_folder.h"

namespace {

// Two lines each: a raw file of ten bytes or a save file with one key, and
// the object `r` or `f` opened on it.
const char kRawFile[] =
    "var w = OpenRawFile('r.bin', true); w.write(CreateByteArrayFromString('0123456789')); w.close();\n"
    "var r = OpenRawFile('r.bin');\n";
const char kSaveFile[] = "var f = OpenFile('s.ini');\nf.write('a', 1);\n";

struct Case {
    const char* setup;    // two lines
    const char* call;     // on line 3 of the script
    std::string message;  // "" when the call must succeed
};

std::string Error(const std::string& message) { return "Script error in 'test.js', line: 3\n\n" + message + "\n"; }

class ClosingCallsTest : public ::testing::Test {
protected:
    std::string Run(const std::string& script) {
        ScriptHost host(&folder_.engine());
        return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
    }

    TempGameFolder folder_;
};

TEST_F(ClosingCallsTest, ClosingTheObjectFromAnArgumentFailsTheCall) {
    const Case cases[] = {
        {kRawFile, "r.read({valueOf: function () { r.close(); return 10; }});", Error("rawfile is closed!")},
        {kRawFile, "r.setPosition({valueOf: function () { r.close(); return 2; }});", Error("rawfile is closed!")},
        {kSaveFile, "f.write({toString: function () { f.close(); return 'k'; }}, 1);",
         Error("vqFileWrite called on invalid object")},
        {kSaveFile, "f.write('k', {toString: function () { f.close(); return 'v'; }});",
         Error("vqFileWrite called on invalid object")},
        {kSaveFile, "f.read({toString: function () { f.close(); return 'a'; }}, 0);",
         Error("vqFileRead called on invalid object")},
        {kSaveFile, "f.read('a', {toString: function () { f.close(); return 'x'; }});",
         Error("vqFileRead called on invalid object")},
        {kSaveFile, "f.getKey({valueOf: function () { f.close(); return 0; }});",
         Error("vqFileGetKey called on invalid object")},
        {kSaveFile, "f.removeKey({valueOf: function () { f.close(); return 0; }});",
         Error("vqFileRemoveKey called on invalid object")},
        // Another object on the same save file closes: this one goes on.
        {kSaveFile,
         "var g = OpenFile('s.ini'); f.write('k', {toString: function () { g.close(); return 'v'; }});"
         " if (f.read('k', '') !== 'v') throw 'lost';",
         ""},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Run(std::string(test.setup) + test.call), test.message) << test.call;
    }
}

TEST_F(ClosingCallsTest, ACollectionDuringAConversionLeavesTheCalledObjectAlive) {
    const Case cases[] = {
        {kRawFile, "if (OpenRawFile('r.bin').read({valueOf: function () { GarbageCollect(); return 4; }})"
                   ".length !== 4) throw 1;",
         ""},
        {kSaveFile, "if (OpenFile('s.ini').read('a', {toString: function () { GarbageCollect(); return ''; }}) !== '1')"
                    " throw 1;",
         ""},
        {"\n\n", "if (CreateByteArray(4).slice({valueOf: function () { GarbageCollect(); return 1; }}).length !== 3)"
             " throw 1;",
         ""},
        {"var c = CreateColor(1, 2, 3);\n\n",
         "var s = CreateSurface(2, 2, c).setPixel({valueOf: function () { GarbageCollect(); return 1; }}, 1, c);",
         ""},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Run(std::string(test.setup) + test.call), test.message) << test.call;
    }
}

}  // namespace
