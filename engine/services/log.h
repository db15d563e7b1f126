// A game's plain-text log: appended to, one time-stamped line per entry,
// indented by nested blocks, and flushed after every line so that it
// survives a crash of the game.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CLog {
public:
    CLog() = default;
    ~CLog();  // closes the log
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Opens the path for appending (created if missing, content kept) and
    // writes "Log opened: " and the time. False leaves the log closed.
    bool Open(const char* path);
    // Writes "Log closed: " and the time, then closes. Nothing when closed.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Time, " -- ", two blanks per open block, the text.
    void Write(const std::string& text);
    // Opens a block (also while closed) and writes "+" and its name at the
    // indentation of the blocks opened before it.
    void BeginBlock(const std::string& name);
    // Closes the innermost block, writing "-" and its name; nothing when the
    // log is closed or no block is open.
    void EndBlock();

private:
    void WriteLine(size_t depth, const char* mark, const std::string& text);

    std::FILE* file_ = nullptr;
    std::vector<std::string> blocks_;
};

// The local time as "Wed Jun 30 21:49:08 1993": weekday, month, day padded
// to two with a blank, hh:mm:ss and the year. English names whatever the
// locale, as in every log written before.
std::string LogTimeStamp();
