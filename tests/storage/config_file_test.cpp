/*
 * Checks how ConfigFile parses settings text, converts values and writes them back. LoadText and
 * SaveText pass the text through a MemoryFileSystem, so a test can state file contents as plain
 * strings. Many tests compare the complete saved text, which also pins down sorting, blank lines
 * and number formats. Typed reads can change the object, because a missing key is added with its
 * default, so the order of reads and saves matters.
 */
#include "engine/storage/config_file.h"

#include "tests/storage/memory_files.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Probe {
    const char* section;
    const char* key;
    const char* value;
};

struct ReadCase {
    const char* what;
    std::string file;
    std::string saved;             // what Save writes back
    std::vector<Probe> probes;     // values that must be stored exactly so
};

// A failed load is reported but does not stop the test, since a function that returns a value
// cannot use ASSERT.
ConfigFile LoadText(const std::string& text) {
    MemoryFileSystem files;
    files.files["a.ini"] = text;
    ConfigFile config;
    EXPECT_TRUE(config.Load(files, "a.ini"));
    return config;
}

std::string SaveText(const ConfigFile& config) {
    MemoryFileSystem files;
    EXPECT_TRUE(config.Save(files, "out.ini"));
    return files.files["out.ini"];
}

TEST(ConfigFileTest, ReadsAndWritesBackTheTextForm) {
    // Blanks at the start of a line are dropped, but those around the equals sign belong to the
    // key and the value. The first equals sign splits the line, and a line without one is lost on
    // saving. A blank line follows each section written. A named section without keys keeps its
    // header, while an empty unnamed one writes nothing.
    const ReadCase cases[] = {
        {"blanks stay in keys and values", "  key = value \n", "key = value \n\n", {{"", "key ", " value "}}},
        {"value holds later equals signs", "a=b=c\n", "a=b=c\n\n", {{"", "a", "b=c"}}},
        {"unclosed header opens the section", "[Main\nx=1\n", "[Main]\nx=1\n\n", {{"Main", "x", "1"}}},
        {"blank line between keys", "a=1\n   \nb=2\n", "a=1\nb=2\n\n", {}},
        {"last line without line feed", "a=1\nb=2", "a=1\nb=2\n\n", {{"", "b", "2"}}},
        {"carriage returns dropped", "a=1\r\n[S]\r\nk=v\r\r\n", "a=1\n\n[S]\nk=v\n\n", {{"S", "k", "v"}}},
        {"bytes after the bracket ignored", "  [S] trailing\nk=v", "[S]\nk=v\n\n", {}},
        {"lone bracket selects the unnamed section", "[S]\n[\nk=v\n", "k=v\n\n[S]\n\n", {{"", "k", "v"}}},
        {"repeated header continues, later key replaces", "[S]\na=1\n[T]\nb=2\n[S]\na=3\n",
         "[S]\na=3\n\n[T]\nb=2\n\n", {{"S", "a", "3"}}},
        {"no comment syntax", "; note\n#x=1\nplain words\n", "#x=1\n\n", {{"", "#x", "1"}}},
        {"empty key and empty value", "=x\ny=\n", "=x\ny=\n\n", {{"", "", "x"}, {"", "y", ""}}},
        {"sorted byte-wise, case matters", "b=2\nB=1\na=0\n[video]\nd=1\n[Video]\nD=2\n",
         "B=1\na=0\nb=2\n\n[Video]\nD=2\n\n[video]\nd=1\n\n", {}},
        {"high bytes sort after ASCII", "\xC3\xA9=1\nz=2\n", "z=2\n\xC3\xA9=1\n\n", {}},
        {"empty file", "", "", {}},
    };
    for (const ReadCase& test : cases) {
        SCOPED_TRACE(test.what);
        ConfigFile config = LoadText(test.file);
        for (const Probe& probe : test.probes) {
            // The default differs from all probed values, so an absent key cannot pass for one
            // with an empty value.
            EXPECT_EQ(config.ReadString(probe.section, probe.key, "<missing>"), probe.value);
        }
        EXPECT_EQ(SaveText(config), test.saved);
    }
}

TEST(ConfigFileTest, SavesSortedSectionsWithoutHeaderForTheUnnamedOne) {
    ConfigFile config;
    config.WriteString("", "b", "2");
    config.WriteString("", "a", "1");
    EXPECT_EQ(SaveText(config), "a=1\nb=2\n\n");
    config.WriteString("Video", "Driver", "x");
    EXPECT_EQ(SaveText(config), "a=1\nb=2\n\n[Video]\nDriver=x\n\n");
}

TEST(ConfigFileTest, TypedReadsFollowTheCLibraryRules) {
    ConfigFile config = LoadText("n1=12abc\nn2=abc\nn3=  -7x\nn4=99999999999\nn5=-99999999999\n"
                                 "b1=true\nb2=2\nd1=2.5abc\n");
    // A key that exists never falls back to the default: text without a leading number reads as 0,
    // not 5. Numbers too large for an int stop at its limits. Booleans are read as numbers too, so
    // the word true gives false and 2 gives true.
    EXPECT_EQ(config.ReadInt("", "n1", 5), 12);
    EXPECT_EQ(config.ReadInt("", "n2", 5), 0);
    EXPECT_EQ(config.ReadInt("", "n3", 5), -7);
    EXPECT_EQ(config.ReadInt("", "n4", 5), INT_MAX);
    EXPECT_EQ(config.ReadInt("", "n5", 5), INT_MIN);
    EXPECT_FALSE(config.ReadBool("", "b1", true));
    EXPECT_TRUE(config.ReadBool("", "b2", false));
    EXPECT_DOUBLE_EQ(config.ReadDouble("d1", 0), 2.5);
}

TEST(ConfigFileTest, ReadingAMissingKeyAddsItsDefault) {
    ConfigFile config;
    EXPECT_EQ(config.ReadInt("Screen", "Width", 320), 320);
    EXPECT_TRUE(config.ReadBool("Screen", "Full", false) == false);
    EXPECT_DOUBLE_EQ(config.ReadDouble("scale", 1234567.0), 1234567.0);
    EXPECT_DOUBLE_EQ(config.ReadDouble("step", 0.1), 0.1);
    // None of these keys was written, only read, yet all four are saved with their defaults.
    EXPECT_EQ(SaveText(config), "scale=1234567\nstep=0.1\n\n[Screen]\nFull=0\nWidth=320\n\n");
}

TEST(ConfigFileTest, WritesFormatNumbersAndBooleans) {
    ConfigFile config;
    config.WriteInt("S", "i", -42);
    config.WriteBool("S", "t", true);
    config.WriteBool("S", "f", false);
    config.WriteDouble("d", 3.0);
    config.WriteDouble("e", 0.000001234);
    EXPECT_EQ(SaveText(config), "d=3\ne=1.234e-06\n\n[S]\nf=0\ni=-42\nt=1\n\n");
}

TEST(ConfigFileTest, DoublesComeBackUnchanged) {
    const double values[] = {0.1, 2.5, 1e6, 1234567.0, 1.0 / 3.0, -98765.4321, 1e-300};
    for (double value : values) {
        ConfigFile config;
        config.WriteDouble("v", value);
        ConfigFile loaded = LoadText(SaveText(config));
        // The comparison is exact, without the tolerance of EXPECT_DOUBLE_EQ. A third, for
        // example, needs many more digits than the six printf gives by default.
        EXPECT_EQ(loaded.ReadDouble("v", 0), value) << SaveText(config);
    }
}

TEST(ConfigFileTest, KeysAreCountedAcrossSections) {
    ConfigFile config = LoadText("c=3\na=1\nb=2\n[S]\ny=5\nx=4\n");
    EXPECT_EQ(config.GetNumKeys(), 5);
    // The index runs on through the sections in saved order: 0 to 2 are in the unnamed section, 3
    // and 4 in S.
    const char* expected[] = {"a", "b", "c", "x", "y"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(config.GetKeyName(i), expected[i]);
    EXPECT_EQ(config.GetKeyName(5), "");
    EXPECT_EQ(config.GetKeyName(-1), "");

    // Indexes just outside the range are ignored and remove nothing.
    config.RemoveKeyAt(5);
    config.RemoveKeyAt(-1);
    EXPECT_EQ(config.GetNumKeys(), 5);
    config.RemoveKeyAt(3);
    // Removing x moved y down to index 3, so the same index now removes y. The emptied section
    // keeps its header.
    config.RemoveKeyAt(3);
    EXPECT_EQ(config.GetNumKeys(), 3);
    EXPECT_EQ(SaveText(config), "a=1\nb=2\nc=3\n\n[S]\n\n");
}

// A failed load does not keep the earlier contents: the key written before is gone.
TEST(ConfigFileTest, LoadOfAMissingFileFailsAndEmpties) {
    MemoryFileSystem files;
    ConfigFile config;
    config.WriteString("", "old", "1");
    EXPECT_FALSE(config.Load(files, "missing.ini"));
    EXPECT_EQ(config.GetNumKeys(), 0);
}

}  // namespace
