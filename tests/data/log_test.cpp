/*
 * Writes logs to a temporary file through CLog and reads them back to check line shape,
 * indentation, flushing and appending. Tests that expect the closing line must close the log or
 * let it go out of scope before they read. The expected line counts include the "Log opened" and
 * "Log closed" lines that surround each session.
 */
#include "engine/services/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads through a stream of its own, so it sees only what the log has already handed to the file.
std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Everything after the time stamp and " -- ".
std::string Body(const std::string& line) {
    // Skips just the four separator characters, so the indentation stays in the result: a line
    // ending in " --   +two" gives "  +two".
    size_t at = line.find(" -- ");
    return at == std::string::npos ? "<no separator>" : line.substr(at + 4);
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() /
                ("talvek_log_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
        // Opening appends, so a leftover file would shift every line index and count below.
        fs::remove(path_);
    }
    void TearDown() override { fs::remove(path_); }
    fs::path path_;
};

TEST(LogTimeStamp, HasTheClassicShape) {
    // The day is padded with a blank, as in " 7", and the seconds allow 60 for a leap second.
    static const std::regex shape(
        "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    EXPECT_TRUE(std::regex_match(LogTimeStamp(), shape)) << LogTimeStamp();
}

TEST_F(LogFile, NestedBlocksIndentTwoBlanksEach) {
    {
        // The inner scope destroys the log before the file is read, which is what puts the "Log
        // closed" line at the end.
        CLog log;
        ASSERT_TRUE(log.Open(path_.c_str()));
        log.Write("start");
        log.BeginBlock("one");
        log.BeginBlock("two");
        log.BeginBlock("three");
        log.Write("deep");
        log.EndBlock();
        log.EndBlock();
        log.EndBlock();
        log.EndBlock();  // no block left: writes nothing
        log.Write("end");
    }
    std::vector<std::string> lines = Lines(path_);
    // One opening line, nine from the calls and one closing line; the fourth EndBlock adds none.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front().rfind("Log opened: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Log closed: ", 0), 0u);
    const std::vector<std::string> bodies = {
        "start", "+one", "  +two", "    +three", "      deep",
        "    -three", "  -two", "-one", "end"};
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(Body(lines[i + 1]), bodies[i]) << i;
    }
}

TEST_F(LogFile, EveryLineIsOnDiskAtOnce) {
    CLog log;
    ASSERT_TRUE(log.Open(path_.c_str()));
    log.Write("first");
    std::vector<std::string> lines = Lines(path_);  // read while still open
    // Only the opening line and "first": the closing line does not exist yet.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Body(lines[1]), "first");
}

TEST_F(LogFile, ASecondRunAppendsAfterTheFirst) {
    for (const char* text : {"run one", "run two"}) {
        CLog log;
        ASSERT_TRUE(log.Open(path_.c_str()));
        log.Write(text);
    }
    std::vector<std::string> lines = Lines(path_);
    // Two sessions of three lines each, so index 2 closes the first and index 3 opens the second.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].rfind("Log closed: ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Log opened: ", 0), 0u);
    EXPECT_EQ(Body(lines[4]), "run two");
}

TEST_F(LogFile, AClosedLogWritesNothingButKeepsItsBlocks) {
    CLog log;
    EXPECT_FALSE(log.Open((path_ / "no_such_folder" / "x.txt").c_str()));
    EXPECT_FALSE(log.IsOpen());
    log.Write("lost");
    // Nothing is written, but the block still counts, which is why "inside" is indented by two
    // blanks later.
    log.BeginBlock("outer");
    log.EndBlock();  // closed: the block stays open
    ASSERT_TRUE(log.Open(path_.c_str()));
    log.Write("inside");
    log.Close();
    log.Write("after close");
    std::vector<std::string> lines = Lines(path_);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Body(lines[1]), "  inside");
}

}  // namespace
